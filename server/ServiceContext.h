#pragma once

#include <string>

#include "server/Database.h"
#include "server/MediaFiles.h"

namespace kavro::server {

// Fixed values the service shares with the client, and where its files are.
struct ServiceSettings {
  // Appended to the user id before hashing to make the access token; the client's
  // activation screen uses the same salt.
  std::string activationSalt;
  // The client's bundle identifier and current version, for the store lookup.
  std::string bundleIdentifier;
  std::string clientVersion;
  // The directory served under /public/ (pictures, sounds, avatars, attachments).
  std::string mediaDirectory;

  // The values the client presents (the protocol constants both sides share).
  static ServiceSettings clientDefaults();
};

// What every part of the service works with.
struct ServiceContext {
  Database& database;
  const ServiceSettings& settings;
  const MediaFiles& media;
};

}  // namespace kavro::server

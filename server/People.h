#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/Call.h"
#include "server/Connection.h"

namespace kavro::server {

// How the service shows a person in replies: names and avatar.
struct Person {
  std::int64_t id = 0;
  std::string lastName;
  std::string firstName;
  std::optional<std::string> profileIcon;  // a /public/ path, or nothing

  // Last name then first name, with nothing between, as the client shows names.
  std::string fullName() const { return lastName + firstName; }

  // The person, or nothing when there is no such user.
  static std::optional<Person> load(Connection& connection, std::int64_t userId);
};

// The URL of the default avatar picture under a base URL.
std::string defaultAvatarUrl(const Call& call);

}  // namespace kavro::server

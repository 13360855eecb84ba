/*
 * Fills the settings from the protocol constants the client is built with. mediaDirectory stays
 * empty for the caller to set.
 */
#include "protocol/ServiceProtocol.h"
#include "server/ServiceContext.h"

namespace kavro::server {

ServiceSettings ServiceSettings::clientDefaults() {
  ServiceSettings settings;
  settings.activationSalt = protocol::kActivationSalt;
  settings.bundleIdentifier = protocol::kBundleIdentifier;
  settings.clientVersion = protocol::kClientVersion;
  return settings;
}

}  // namespace kavro::server

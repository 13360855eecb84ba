#include "app/AppConfiguration.h"
#include "server/ServiceContext.h"

namespace kavro::server {

ServiceSettings ServiceSettings::clientDefaults() {
  AppConfiguration client;
  ServiceSettings settings;
  settings.activationSalt = client.activationSalt;
  settings.bundleIdentifier = client.bundleIdentifier;
  settings.clientVersion = client.shortVersion;
  return settings;
}

}  // namespace kavro::server

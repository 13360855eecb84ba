#include "app/AppConfiguration.h"

namespace kavro {

void AppConfiguration::setAllServers(const std::string& baseURL) {
  for (ServerEntry* server : {&defaultServer, &primaryServer, &secondServer, &thirdServer,
                              &developmentServer, &localServer}) {
    server->baseURL = baseURL;
  }
}

}  // namespace kavro

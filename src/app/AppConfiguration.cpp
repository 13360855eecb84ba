/*
 * Implements the server table. servers() lists pointers to the six entries in a fixed order, and
 * the bulk setters loop over that list and change only baseURL. applyServersFile reads a JSON
 * object and edits a copy of the configuration. The copy replaces the live one only after every
 * member has passed its checks.
 */
#include "app/AppConfiguration.h"

#include <utility>

#include "service/JsonCodec.h"

namespace kavro {

std::vector<ServerEntry*> AppConfiguration::servers() {
  return {&defaultServer, &primaryServer,     &secondServer,
          &thirdServer,   &developmentServer, &localServer};
}

void AppConfiguration::setAllServers(const std::string& baseURL) {
  for (ServerEntry* server : servers()) server->baseURL = baseURL;
}

bool AppConfiguration::usesEmbeddedServer() {
  for (ServerEntry* server : servers()) {
    if (server->baseURL == kBuiltInServer) return true;
  }
  return false;
}

void AppConfiguration::resolveEmbeddedServer(const std::string& baseURL) {
  for (ServerEntry* server : servers()) {
    if (server->baseURL == kBuiltInServer) server->baseURL = baseURL;
  }
}

std::optional<std::string> AppConfiguration::applyServersFile(const std::string& text) {
  JsonCodec codec;
  Json file = codec.objectWithString(text);
  if (!file.isObject()) return std::string("not a JSON object");
  const std::pair<const char*, ServerEntry*> entries[] = {
      {"default", &defaultServer}, {"primary", &primaryServer},         {"second", &secondServer},
      {"third", &thirdServer},     {"development", &developmentServer}, {"local", &localServer}};
  // Working on a copy means a bad member found partway through leaves every server as it was.
  AppConfiguration changed = *this;
  // The entries table lists its keys in the same order as servers(), so `index` picks the matching
  // pointer here.
  std::vector<ServerEntry*> targets = changed.servers();
  for (const auto& [key, value] : file.members()) {
    std::size_t index = 0;
    while (index < std::size(entries) && key != entries[index].first) ++index;
    // The search ran past the last entry, so no known server has this key.
    if (index == std::size(entries)) return "unknown server \"" + key + "\"";
    if (!value.isObject()) return "\"" + key + "\" is not an object";
    ServerEntry& server = *targets[index];
    if (value.contains("url")) {
      const std::string* url = value["url"].text();
      bool valid =
          url &&
          (*url == kBuiltInServer ||
           ((url->starts_with("http://") || url->starts_with("https://")) && !url->ends_with("/")));
      if (!valid)
        return "\"" + key + "\": url must be a base URL without a trailing slash, or \"embedded\"";
      server.baseURL = *url;
    }
    if (value.contains("label")) {
      const std::string* label = value["label"].text();
      if (!label) return "\"" + key + "\": label must be a text";
      server.shortLabel = *label;
    }
  }
  *this = std::move(changed);
  return std::nullopt;
}

}  // namespace kavro

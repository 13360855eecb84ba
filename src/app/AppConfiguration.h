#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ServiceProtocol.h"

namespace kavro {

// One server of the classroom service: its base URL (scheme and host, optionally a
// port, no trailing slash) and the short label the server button shows.
struct ServerEntry {
  std::string baseURL;
  std::string shortLabel;
  friend bool operator==(const ServerEntry&, const ServerEntry&) = default;
};

// What the application is configured with. Built-in defaults make every server the
// same one; the shell fills the table from its command line and configuration file.
struct AppConfiguration {
  static constexpr std::string_view kDefaultAvatarPath = protocol::kDefaultAvatarPath;
  static constexpr std::string_view kStoreLookupPath = "/tw/lookup";
  // Stands for the demo service that the client runs in-process; the shell replaces it
  // with that service's address once it has started it.
  static constexpr std::string_view kBuiltInServer = "embedded";

  // The server the sign-in screen selects on every appearance.
  ServerEntry defaultServer{std::string(kBuiltInServer), "Main"};
  // Also the host of the default avatar picture.
  ServerEntry primaryServer{std::string(kBuiltInServer), "A"};
  ServerEntry secondServer{std::string(kBuiltInServer), "B"};
  ServerEntry thirdServer{std::string(kBuiltInServer), "C"};
  ServerEntry developmentServer{std::string(kBuiltInServer), "Dev"};
  ServerEntry localServer{std::string(kBuiltInServer), "IP"};

  // Appended to the user id before hashing, to make the access token after activation.
  std::string activationSalt{protocol::kActivationSalt};
  // The application store's lookup host (for kStoreLookupPath) and the application's
  // store page; empty means there is none.
  std::string storeLookupURL;
  std::string storePageURL;
  std::string bundleIdentifier{protocol::kBundleIdentifier};
  std::string buildNumber = "1";
  std::string shortVersion{protocol::kClientVersion};

  // Every server of the table at `baseURL`, with the usual labels.
  void setAllServers(const std::string& baseURL);
  // Every server of the table, default first.
  std::vector<ServerEntry*> servers();
  // Whether some server of the table is the embedded service.
  bool usesEmbeddedServer();
  // Puts `baseURL` wherever the table names the embedded service.
  void resolveEmbeddedServer(const std::string& baseURL);
  // Applies a servers file: a JSON object whose members "default", "primary", "second",
  // "third", "development" and "local" each may give "url" (a base URL, or "embedded")
  // and "label". Returns the reason when the file cannot be used (nothing is changed
  // then).
  std::optional<std::string> applyServersFile(const std::string& text);
  // The URL of the service's default avatar picture, on the primary server.
  std::string defaultAvatarUrl() const {
    return primaryServer.baseURL + std::string(kDefaultAvatarPath);
  }
};

}  // namespace kavro

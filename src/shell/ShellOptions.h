#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kavro {

// The client's command line:
//   kavro [--server URL] [--servers FILE] [--lang en|zh-Hant] [--data-dir DIR] [--scale N]
//         [--gallery] [--choose-server] [--automation]
struct ShellOptions {
  std::optional<std::string> server;       // every server of the table at URL
  std::optional<std::string> serversFile;  // a JSON file with the server table
  std::string language = "zh-Hant";
  std::optional<std::string> dataDirectory;
  double scale = 2;
  bool gallery = false;
  bool chooseServer = false;
  bool automation = false;
  bool help = false;

  static constexpr const char* kUsage =
      "usage: kavro [--server URL] [--servers FILE] [--lang en|zh-Hant] [--data-dir DIR] [--scale "
      "N]\n"
      "             [--gallery] [--choose-server] [--automation]\n";

  // Reads the arguments after the program name; an error message for anything it does
  // not understand (unknown option, missing or malformed value).
  static std::optional<ShellOptions> parse(const std::vector<std::string>& arguments,
                                           std::string& error);
};

}  // namespace kavro

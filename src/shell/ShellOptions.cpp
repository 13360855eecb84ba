/*
 * Turns the command-line arguments after the program name into a ShellOptions, starting from the
 * struct's defaults. Each recognised option either sets a flag or takes the next argument as its
 * value, checked where a rule applies. The first problem fills the caller's error text and ends
 * the parse with no result. An option given twice keeps its last value.
 */
#include "shell/ShellOptions.h"

#include <charconv>

namespace kavro {

namespace {

// Scheme and host, optionally a port, no trailing slash, no path.
bool isBaseUrl(const std::string& url) {
  std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  std::string name = url.substr(0, scheme);
  if (name != "http" && name != "https") return false;
  std::string rest = url.substr(scheme + 3);
  return !rest.empty() && rest.find('/') == std::string::npos &&
         rest.find(' ') == std::string::npos;
}

}  // namespace

std::optional<ShellOptions> ShellOptions::parse(const std::vector<std::string>& arguments,
                                                std::string& error) {
  ShellOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Consumes the following argument by advancing i, so the loop does not read it again as an
    // option; an option in last place has no value and sets the error.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= arguments.size()) {
        error = option + " needs a value";
        return std::nullopt;
      }
      return arguments[++i];
    };
    if (option == "--server") {
      auto url = value();
      if (!url) return std::nullopt;
      if (!isBaseUrl(*url)) {
        error =
            "--server takes a base URL such as http://127.0.0.1:8080 (scheme and host, no trailing "
            "slash)";
        return std::nullopt;
      }
      options.server = *url;
    } else if (option == "--servers") {
      auto file = value();
      if (!file) return std::nullopt;
      options.serversFile = *file;
    } else if (option == "--lang") {
      auto language = value();
      if (!language) return std::nullopt;
      if (*language != "en" && *language != "zh-Hant") {
        error = "--lang takes en or zh-Hant";
        return std::nullopt;
      }
      options.language = *language;
    } else if (option == "--data-dir") {
      auto directory = value();
      if (!directory) return std::nullopt;
      options.dataDirectory = *directory;
    } else if (option == "--scale") {
      auto text = value();
      if (!text) return std::nullopt;
      double scale = 0;
      // The whole text must be a number: "2x" stops from_chars before its end and fails, as does
      // anything below 0.5 or above 6.
      auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), scale);
      if (ec != std::errc() || end != text->data() + text->size() || scale < 0.5 || scale > 6) {
        error = "--scale takes a number from 0.5 to 6";
        return std::nullopt;
      }
      options.scale = scale;
    } else if (option == "--gallery") {
      options.gallery = true;
    } else if (option == "--choose-server") {
      options.chooseServer = true;
    } else if (option == "--automation") {
      options.automation = true;
    } else if (option == "--help" || option == "-h") {
      options.help = true;
    } else {
      error = "unknown option " + option;
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace kavro

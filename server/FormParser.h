#pragma once

#include <string>
#include <string_view>

#include "server/Form.h"

namespace kavro::server {

// Reads form bodies (application/x-www-form-urlencoded) with the rules described at Form.
class FormParser {
 public:
  static Form parse(std::string_view body);

  // One name or value: "+" as a space, %XX decoded, malformed escapes kept literally,
  // then made well-formed UTF-8.
  static std::string decodeComponent(std::string_view text);
};

// The text with every byte sequence that is not well-formed UTF-8 replaced by U+FFFD.
std::string toValidUtf8(std::string_view bytes);

}  // namespace kavro::server

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kavro {

// Base64 with the standard alphabet (A-Z a-z 0-9 + /), padded with "=", no line breaks.
class Base64 {
 public:
  // Exactly 4 × ((n + 2) / 3) characters for n bytes.
  static std::string encode(std::string_view bytes);
  static std::string encode(const void* data, std::size_t length);

  // A lenient decoder. Nothing for absent input, a length that is not a multiple of
  // four, or a non-ASCII character. Otherwise every trailing "=" is counted, the
  // result has (3 × (length − count)) / 4 bytes, and a character outside the alphabet
  // decodes as zero bits: nothing else is refused.
  static std::optional<std::string> decode(std::string_view text);
  static std::optional<std::string> decode(const char* text,
                                           std::size_t length);  // nullptr: absent
};

}  // namespace kavro

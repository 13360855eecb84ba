#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kavro {

// Length of the well-formed UTF-8 sequence that starts at `p` (1 to 4), or 0 when it
// is not one: overlong forms, surrogates, values above U+10FFFF and stray
// continuation bytes are refused. Reads no further than the first byte that breaks
// the sequence, so a NUL-terminated buffer is never overrun.
inline std::size_t utf8SequenceLength(const unsigned char* p) {
  auto continues = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  unsigned char b0 = p[0];
  if (b0 < 0x80) return 1;
  if (b0 < 0xC2) return 0;  // continuation byte or overlong two-byte form
  if (b0 < 0xE0) return continues(p[1]) ? 2 : 0;
  if (b0 < 0xF0) {
    unsigned char b1 = p[1];
    if (b0 == 0xE0 && b1 < 0xA0) return 0;  // overlong
    if (b0 == 0xED && b1 > 0x9F) return 0;  // surrogates
    return continues(b1) && continues(p[2]) ? 3 : 0;
  }
  if (b0 < 0xF5) {
    unsigned char b1 = p[1];
    if (b0 == 0xF0 && b1 < 0x90) return 0;  // overlong
    if (b0 == 0xF4 && b1 > 0x8F) return 0;  // above U+10FFFF
    return continues(b1) && continues(p[2]) && continues(p[3]) ? 4 : 0;
  }
  return 0;
}

// Whether [begin, end) is entirely well-formed UTF-8 (NUL bytes included).
bool isValidUtf8(const char* begin, const char* end);

// The code point of the sequence at `p`, or nothing when it is not well formed.
std::optional<char32_t> decodeUtf8(const unsigned char* p);

// Appends the UTF-8 form of a code point (at most U+10FFFF, not a surrogate).
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace kavro

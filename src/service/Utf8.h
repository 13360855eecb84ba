#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kavro {

// Length of the well-formed UTF-8 sequence that starts at `p` (1 to 4), or 0 when it
// is not one: overlong forms, surrogates, values above U+10FFFF and stray
// continuation bytes are refused. Reads no further than the first byte that breaks
// the sequence, so a NUL-terminated buffer is never overrun.
std::size_t utf8SequenceLength(const unsigned char* p);

// Whether [begin, end) is entirely well-formed UTF-8 (NUL bytes included).
bool isValidUtf8(const char* begin, const char* end);

// The code point of the sequence at `p`, or nothing when it is not well formed.
std::optional<char32_t> decodeUtf8(const unsigned char* p);

// Appends the UTF-8 form of a code point (at most U+10FFFF, not a surrogate).
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace kavro

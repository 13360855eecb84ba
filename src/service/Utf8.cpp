/*
 * Validates, decodes and encodes UTF-8 on top of utf8SequenceLength, which alone decides whether a
 * sequence is well formed. isValidUtf8 walks a byte range with it, decodeUtf8 uses its length to
 * pick the bit layout, and appendUtf8 builds bytes from a code point.
 */
#include "service/Utf8.h"

namespace kavro {

bool isValidUtf8(const char* begin, const char* end) {
  const auto* p = reinterpret_cast<const unsigned char*>(begin);
  const auto* stop = reinterpret_cast<const unsigned char*>(end);
  while (p < stop) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    // Copy a possibly truncated tail so that the sequence check cannot read past `end`.
    unsigned char tail[4] = {0, 0, 0, 0};
    const unsigned char* at = p;
    // Fewer than four bytes remain, so they are copied into the zero-filled tail. A zero byte is
    // never a continuation byte, so a cut-off sequence gets length 0 and the range is refused.
    if (stop - p < 4) {
      for (std::ptrdiff_t i = 0; i < stop - p; ++i) tail[i] = p[i];
      at = tail;
    }
    std::size_t n = utf8SequenceLength(at);
    if (n == 0) return false;
    p += n;
  }
  return true;
}

std::optional<char32_t> decodeUtf8(const unsigned char* p) {
  // The masks keep only the payload bits; for example, bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9.
  switch (utf8SequenceLength(p)) {
    case 1:
      return p[0];
    case 2:
      return static_cast<char32_t>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
    case 3:
      return static_cast<char32_t>(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    case 4:
      return static_cast<char32_t>(((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) |
                                   ((p[2] & 0x3F) << 6) | (p[3] & 0x3F));
    default:
      return std::nullopt;
  }
}

// Picks the form by range: below 0x80 one byte, below 0x800 two, below 0x10000 three, otherwise
// four. For example, 0xE9 gives C3 A9, the reverse of decodeUtf8.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace kavro

/*
 * Writes each byte as its high then low nibble in lower-case hex, so byte 0x0f gives "0f".
 */
#include "service/HexText.h"

namespace kavro {

std::string lowerHexString(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    auto byte = static_cast<unsigned char>(ch);
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0F]);
  }
  return out;
}

}  // namespace kavro

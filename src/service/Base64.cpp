/*
 * Converts bytes to and from standard padded Base64. Encoding packs each group of up to three
 * bytes into a 24-bit integer and emits four six-bit indices into kAlphabet, padding short groups
 * with '='. Decoding maps characters back through kValues, a 128-entry reverse table built at
 * compile time. It takes its output size from the count of trailing '=' rather than from the
 * groups read.
 */
#include "service/Base64.h"

#include <array>
#include <cstdint>

namespace kavro {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Indexed by character code. decode rejects any byte at or above 0x80 before looking up, so every
// lookup stays within the 128 entries.
constexpr std::array<unsigned char, 128> kValues = [] {
  std::array<unsigned char, 128> values{};  // outside the alphabet: 0
  for (unsigned char i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
  return values;
}();

}  // namespace

std::string Base64::encode(const void* data, std::size_t length) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::string out;
  // Four characters per started group of three bytes: 4 bytes give (4 + 2) / 3 = 2 groups, so 8
  // characters.
  out.reserve(4 * ((length + 2) / 3));
  for (std::size_t at = 0; at < length; at += 3) {
    std::size_t left = length - at;
    std::uint32_t group = static_cast<std::uint32_t>(bytes[at]) << 16;
    if (left > 1) group |= static_cast<std::uint32_t>(bytes[at + 1]) << 8;
    if (left > 2) group |= bytes[at + 2];
    out.push_back(kAlphabet[(group >> 18) & 0x3F]);
    out.push_back(kAlphabet[(group >> 12) & 0x3F]);
    // With one byte left, only the top two sextets carry data, so the last two characters are '='.
    // With two bytes left, only the last character is '='.
    out.push_back(left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=');
    out.push_back(left > 2 ? kAlphabet[group & 0x3F] : '=');
  }
  return out;
}

std::string Base64::encode(std::string_view bytes) {
  return encode(bytes.data(), bytes.size());
}

std::optional<std::string> Base64::decode(const char* text, std::size_t length) {
  if (!text || length % 4 != 0) return std::nullopt;
  for (std::size_t i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return std::nullopt;
  }
  // Counting walks back from the end and stops at the first character that is not '='. Input made
  // only of '=' counts every character, which leaves nothing significant and an empty result.
  std::size_t padding = 0;
  while (padding < length && text[length - 1 - padding] == '=') ++padding;
  std::size_t significant = length - padding;
  // For "QQ==" there are 2 significant characters, so outLength is 3 × 2 / 4 = 1 byte.
  std::size_t outLength = 3 * significant / 4;
  std::string out;
  out.reserve(outLength);
  for (std::size_t at = 0; at < significant && out.size() < outLength; at += 4) {
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      // Positions in the padding contribute zero bits, so a short last group still forms a full
      // 24-bit value.
      unsigned char ch = at + k < significant ? static_cast<unsigned char>(text[at + k]) : 0;
      group = (group << 6) | (at + k < significant ? kValues[ch] : 0u);
    }
    // Takes the high, middle and low byte in turn and stops once outLength is reached, so bits
    // that come only from padding never become output.
    for (int shift = 16; shift >= 0 && out.size() < outLength; shift -= 8) {
      out.push_back(static_cast<char>((group >> shift) & 0xFF));
    }
  }
  return out;
}

std::optional<std::string> Base64::decode(std::string_view text) {
  return decode(text.data(), text.size());
}

}  // namespace kavro

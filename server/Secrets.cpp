/*
 * Produces and checks the stored password form, and makes the derived and random texts the service
 * hands out. hashPassword draws a 16-byte salt, derives a PBKDF2 key from the client digest and
 * joins the scheme, iteration count, hex salt and hex key with '$'. verifyPassword splits that
 * text, derives the key again from the stored salt and count, and compares hex texts. Access
 * tokens are SHA-1 over the id and a salt and contain no randomness.
 */
#include "server/Secrets.h"

#include <cstdint>
#include <random>
#include <vector>

#include "server/Sha256.h"
#include "service/HexText.h"
#include "service/Sha1.h"

namespace kavro::server {

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";

std::string hexOf(const std::array<std::uint8_t, 32>& bytes) {
  return lowerHexString(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Empty parts are kept: "a$$b" gives "a", "", "b". Splitting an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Accepts lower-case digits only, as hexOf and lowerHexString write them. An odd length or any
// other character gives an empty result, which verifyPassword treats as a malformed store.
std::string fromHex(std::string_view hex) {
  auto value = [](char ch) -> int {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
  };
  std::string bytes;
  if (hex.size() % 2) return bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int high = value(hex[i]), low = value(hex[i + 1]);
    if (high < 0 || low < 0) return std::string();
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

// Each device() draw supplies up to four bytes, taken from its low byte upward. A count of 0 or
// less gives an empty text.
std::string randomBytes(int count) {
  std::random_device device;
  std::string bytes;
  while (static_cast<int>(bytes.size()) < count) {
    unsigned value = device();
    for (int i = 0; i < 4 && static_cast<int>(bytes.size()) < count; ++i) {
      bytes.push_back(static_cast<char>(value >> (8 * i)));
    }
  }
  return bytes;
}

}  // namespace

std::string Secrets::clientDigest(std::string_view typedPassword) {
  return sha1(typedPassword);
}

std::string Secrets::hashPassword(std::string_view clientDigest) {
  std::string salt = randomBytes(16);
  auto key = pbkdf2Sha256(clientDigest, salt, kIterations);
  return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + lowerHexString(salt) +
         "$" + hexOf(key);
}

bool Secrets::verifyPassword(std::string_view stored, std::string_view clientDigest) {
  auto parts = split(stored, '$');
  if (parts.size() != 4 || parts[0] != kScheme) return false;
  unsigned long iterations = 0;
  for (char ch : parts[1]) {
    // The cap is tested before each multiplication, which keeps the value near 100 million at
    // most. "10000" reads as 10000. An empty field stays 0 and is rejected below.
    if (ch < '0' || ch > '9' || iterations > 10'000'000) return false;
    iterations = iterations * 10 + static_cast<unsigned long>(ch - '0');
  }
  std::string salt = fromHex(parts[2]);
  // The 64-character check keeps the loop's indexing into parts[3] within bounds, since the
  // expected key is always 32 bytes, that is 64 hex digits.
  if (iterations == 0 || salt.empty() || parts[3].size() != 64) return false;
  std::string expected =
      hexOf(pbkdf2Sha256(clientDigest, salt, static_cast<std::uint32_t>(iterations)));
  // Compare every byte, so that the time taken does not tell how much matched.
  unsigned char difference = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    difference |= static_cast<unsigned char>(expected[i] ^ parts[3][i]);
  }
  return difference == 0;
}

std::string Secrets::accessToken(long long userId, std::string_view salt) {
  return sha1(std::to_string(userId) + std::string(salt));
}

std::string Secrets::randomDigits(int count) {
  std::random_device device;
  std::uniform_int_distribution<int> digit(0, 9);
  std::string text;
  for (int i = 0; i < count; ++i) text.push_back(static_cast<char>('0' + digit(device)));
  return text;
}

std::string Secrets::randomHex(int bytes) {
  return lowerHexString(randomBytes(bytes));
}

}  // namespace kavro::server

/*
 * Keeps the installation's random device token in a key-value file as 64 lower-case hex digits and
 * a newline. loadOrCreate reads and parses the file; when the file is missing or malformed, it
 * makes new random bytes, writes them back, and returns them even if the write fails.
 */
#include "qt/DeviceToken.h"

#include <QRandomGenerator>

#include <array>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>

#include "service/HexText.h"

namespace kavro {

namespace {

// Upper-case digits count as invalid, so only the lower-case form written by loadOrCreate parses.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes of a stored token: exactly kSize * 2 lower-case hex digits and a newline.
std::optional<std::string> parse(const std::string& stored) {
  // The file must be exactly 65 characters ending in a newline; 64 digits with no newline, or with
  // "\r\n", are refused.
  if (stored.size() != DeviceToken::kSize * 2 + 1 || stored.back() != '\n') return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < DeviceToken::kSize * 2; i += 2) {
    int high = hexDigit(stored[i]), low = hexDigit(stored[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // For example, "3f" gives 3 * 16 + 15 = 63.
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

std::string randomBytes() {
  // Eight 32-bit words give the 32 bytes.
  std::array<std::uint32_t, DeviceToken::kSize / 4> words;
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  std::string bytes;
  for (std::uint32_t word : words) {
    // Each word's bytes are appended least significant first.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(word >> (8 * i)));
  }
  return bytes;
}

}  // namespace

std::string DeviceToken::pathNextTo(const std::string& sessionStorePath) {
  // For example, "/data/kavro/session" gives "/data/kavro/device-token".
  return (std::filesystem::path(sessionStorePath).parent_path() / kFileName).string();
}

std::string DeviceToken::loadOrCreate(KeyValueFile& file) {
  std::optional<std::string> stored = file.read();
  if (stored) {
    // A missing file yields nullopt and goes straight to a new token, with no message.
    if (auto bytes = parse(*stored)) return *bytes;
    std::cerr << "kavro: the device token file is damaged; making a new token\n";
  }
  std::string bytes = randomBytes();
  if (!file.replace(lowerHexString(bytes) + "\n")) {
    std::cerr << "kavro: the device token could not be kept; it serves this run only\n";
  }
  return bytes;
}

}  // namespace kavro

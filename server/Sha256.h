#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kavro::server {

// SHA-256 (FIPS 180-4), for the service's password store.
std::array<std::uint8_t, 32> sha256Digest(std::string_view bytes);

// HMAC-SHA-256 (RFC 2104).
std::array<std::uint8_t, 32> hmacSha256(std::string_view key, std::string_view message);

// PBKDF2 with HMAC-SHA-256 (RFC 8018), one block of output (32 bytes).
std::array<std::uint8_t, 32> pbkdf2Sha256(std::string_view password, std::string_view salt,
                                          std::uint32_t iterations);

}  // namespace kavro::server

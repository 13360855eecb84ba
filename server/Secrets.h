#pragma once

#include <string>
#include <string_view>

namespace kavro::server {

// Passwords as the service stores them, and the random texts it hands out.
//
// The client signs in with the SHA-1 digest of the typed password (40 lower-case
// hexadecimal digits) and sends the typed password itself only when registering and
// when changing it; the service turns a typed password into that digest first, so every
// stored hash is over the digest. The stored form is
//   pbkdf2-sha256$<iterations>$<salt, hex>$<derived key, hex>
// with a random 16-byte salt per password: PBKDF2-HMAC-SHA-256 over the digest.
class Secrets {
 public:
  static constexpr unsigned kIterations = 10000;

  // The digest the client sends at sign-in, for a typed password.
  static std::string clientDigest(std::string_view typedPassword);
  static std::string hashPassword(std::string_view clientDigest);
  // Whether `clientDigest` is the password behind `stored`; false for a malformed store.
  static bool verifyPassword(std::string_view stored, std::string_view clientDigest);

  // The access token of a user: the SHA-1 digest of the user id followed by the
  // activation salt. The client forms it itself after activation, so the service issues
  // the same text at sign-in and accepts only it.
  static std::string accessToken(long long userId, std::string_view salt);

  // Six random decimal digits (activation codes).
  static std::string randomDigits(int count);
  // Random bytes as hexadecimal (password-reset tokens, file names).
  static std::string randomHex(int bytes);
};

}  // namespace kavro::server

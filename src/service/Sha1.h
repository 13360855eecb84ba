#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kavro {

// SHA-1 (FIPS 180-4) of a byte sequence.
std::array<std::uint8_t, 20> sha1Digest(std::string_view bytes);

// The digest of a text's UTF-8 bytes as 40 lower-case hexadecimal digits. The sign-in
// screen sends the password this way; the activation screen makes the access token
// with it.
std::string sha1(std::string_view text);

}  // namespace kavro

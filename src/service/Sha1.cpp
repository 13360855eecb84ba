/*
 * Computes SHA-1 over a whole byte string in a single call. sha1Digest feeds each full 64-byte
 * block to compress, then pads the remaining bytes into one or two more blocks. sha1 then turns
 * the 20-byte result into lower-case hex. No state lives between calls; compress updates the
 * five-word chaining state in place.
 */
#include "service/Sha1.h"

#include <cstring>

#include "service/HexText.h"

namespace kavro {

namespace {

// Rotates left by n bits. Callers pass only 1, 5 and 30, so the right shift by 32 - n always stays
// below 32.
std::uint32_t rotl(std::uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}

// Mixes one 64-byte block into the state. It expands the block to 80 big-endian words, runs 80
// rounds whose function and constant change every 20 rounds, then adds the five working words back
// into state.
void compress(std::uint32_t state[5], const std::uint8_t block[64]) {
  std::uint32_t w[80];
  for (int t = 0; t < 16; ++t) {
    w[t] = static_cast<std::uint32_t>(block[4 * t]) << 24 |
           static_cast<std::uint32_t>(block[4 * t + 1]) << 16 |
           static_cast<std::uint32_t>(block[4 * t + 2]) << 8 |
           static_cast<std::uint32_t>(block[4 * t + 3]);
  }
  for (int t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  for (int t = 0; t < 80; ++t) {
    std::uint32_t f, k;
    if (t < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999;
    } else if (t < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1;
    } else if (t < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDC;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6;
    }
    std::uint32_t temp = rotl(a, 5) + f + e + k + w[t];
    e = d;
    d = c;
    c = rotl(b, 30);
    b = a;
    a = temp;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
}

}  // namespace

std::array<std::uint8_t, 20> sha1Digest(std::string_view bytes) {
  std::uint32_t state[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t length = bytes.size();
  // full counts the bytes that form whole blocks; for example, length 130 gives full 128 and rest
  // 2.
  std::size_t full = length / 64 * 64;
  for (std::size_t at = 0; at < full; at += 64) compress(state, data + at);

  // The tail, the 0x80 marker, zeros, and the message length in bits (big-endian) fill
  // one or two final blocks.
  std::uint8_t tail[128] = {};
  std::size_t rest = length - full;
  if (rest) std::memcpy(tail, data + full, rest);
  tail[rest] = 0x80;
  // Padding needs the 0x80 marker plus 8 length bytes after the tail. With rest up to 55, the
  // marker sits at rest and the length at bytes 56 to 63 of one block. With rest 56 or more, they
  // spill into a second block.
  std::size_t tailBlocks = rest < 56 ? 1 : 2;
  std::uint64_t bits = static_cast<std::uint64_t>(length) * 8;
  // Writes the bit count big-endian into the last 8 bytes of the final block; a 3-byte message
  // puts 24 in the very last byte.
  for (int i = 0; i < 8; ++i)
    tail[tailBlocks * 64 - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  for (std::size_t block = 0; block < tailBlocks; ++block) compress(state, tail + 64 * block);

  std::array<std::uint8_t, 20> digest{};
  // Emits each state word most significant byte first.
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 4; ++j)
      digest[4 * i + j] = static_cast<std::uint8_t>(state[i] >> (24 - 8 * j));
  }
  return digest;
}

std::string sha1(std::string_view text) {
  auto digest = sha1Digest(text);
  return lowerHexString(
      std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

}  // namespace kavro

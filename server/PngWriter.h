#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kavro::server {

// Encodes 8-bit RGBA pictures as PNG, std only. The image data is compressed with
// deflate using the fixed Huffman codes and back-references to the previous byte, after
// the usual per-row filter (none, Sub or Up, whichever leaves the smallest values);
// that is enough for the flat shapes the demo draws to shrink to a few kilobytes.
class PngWriter {
 public:
  // `rgba` holds width × height pixels, row by row, four bytes each.
  static std::string encode(int width, int height, const std::vector<std::uint8_t>& rgba);

  // The pieces, public for their tests.
  static std::uint32_t crc32(const std::uint8_t* data, std::size_t length, std::uint32_t crc = 0);
  static std::uint32_t adler32(const std::vector<std::uint8_t>& data);
  // A zlib stream (RFC 1950) around a deflate stream (RFC 1951) of the bytes.
  static std::vector<std::uint8_t> zlibCompress(const std::vector<std::uint8_t>& data);
};

}  // namespace kavro::server

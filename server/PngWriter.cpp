/*
 * Encodes an RGBA image as a PNG without an external library. For each row, encode picks the PNG
 * filter (none, sub or up) whose bytes have the smallest sum of absolute signed values and
 * prefixes the row with that filter byte. zlibCompress then wraps the rows using deflateFixed: a
 * single fixed-Huffman block whose only back-references repeat the previous byte. BitWriter packs
 * the deflate bit stream, and appendChunk frames the IHDR, IDAT and IEND chunks with their length
 * and CRC-32.
 */
#include "server/PngWriter.h"

#include <array>
#include <cstdlib>

namespace kavro::server {

namespace {

// Writes bits least significant first, as deflate packs them.
class BitWriter {
 public:
  // Only the low count bits of value are used; higher bits are ignored.
  void bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bit((value >> i) & 1u);
  }
  // A Huffman code, which deflate stores most significant bit first.
  void code(std::uint32_t value, int length) {
    // For example, code(0x71, 8) emits 0,1,1,1,0,0,0,1 in that order.
    for (int i = length - 1; i >= 0; --i) bit((value >> i) & 1u);
  }
  std::vector<std::uint8_t> finish() {
    // A partly filled last byte keeps its unused high bits zero; decoders ignore them after the
    // end-of-block code.
    if (used_) out_.push_back(current_);
    return std::move(out_);
  }

 private:
  void bit(std::uint32_t b) {
    // used_ counts the bits already in current_, so each new bit lands just above them.
    current_ |= static_cast<std::uint8_t>(b << used_);
    if (++used_ == 8) {
      out_.push_back(current_);
      current_ = 0;
      used_ = 0;
    }
  }
  std::vector<std::uint8_t> out_;
  std::uint8_t current_ = 0;
  int used_ = 0;
};

// The fixed literal/length code of deflate (RFC 1951, 3.2.6).
void writeSymbol(BitWriter& out, int symbol) {
  // Symbol 65 gives 0x30 + 65 = 0x71 in 8 bits; 200 gives 0x190 + 56 = 0x1C8 in 9 bits; 256 (end
  // of block) gives 0 in 7 bits; 280 to 287 take 8 bits counting from 0xC0.
  if (symbol <= 143) {
    out.code(0x30 + symbol, 8);
  } else if (symbol <= 255) {
    out.code(0x190 + (symbol - 144), 9);
  } else if (symbol <= 279) {
    out.code(symbol - 256, 7);
  } else {
    out.code(0xC0 + (symbol - 280), 8);
  }
}

// The shortest length of each length symbol 257 to 285; kLengthExtra gives the count of extra bits
// added to it.
constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                             15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// A back-reference of `length` (3 to 258) bytes at distance 1.
void writeRun(BitWriter& out, int length) {
  // Searches down for the largest base not above length. Length 12 stops at index 8 (base 11),
  // giving symbol 265 with a 1-bit extra value of 1; length 258 stays at index 28, giving symbol
  // 285 with no extra bits. length must be at least 3, which deflateFixed ensures.
  int index = 28;
  while (kLengthBase[index] > length) --index;
  writeSymbol(out, 257 + index);
  out.bits(static_cast<std::uint32_t>(length - kLengthBase[index]), kLengthExtra[index]);
  out.code(0, 5);  // distance code 0: distance 1, no extra bits
}

std::vector<std::uint8_t> deflateFixed(const std::vector<std::uint8_t>& data) {
  BitWriter out;
  out.bits(1, 1);  // final block
  out.bits(1, 2);  // fixed Huffman codes
  std::size_t i = 0;
  while (i < data.size()) {
    if (i > 0) {
      std::size_t run = 0;
      while (i + run < data.size() && run < 258 && data[i + run] == data[i - 1]) ++run;
      // The run counts the following bytes equal to the one just written, capped at 258, the
      // longest deflate length. A run of 3 or more becomes one distance-1 back-reference; shorter
      // runs fall through to a single literal.
      if (run >= 3) {
        writeRun(out, static_cast<int>(run));
        i += run;
        continue;
      }
    }
    writeSymbol(out, data[i]);
    ++i;
  }
  writeSymbol(out, 256);  // end of block
  return out.finish();
}

void appendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// The CRC covers the 4-byte type and the data but not the length, as PNG requires; typed joins
// them so that one crc32 call suffices.
void appendChunk(std::string& out, const char type[4], const std::vector<std::uint8_t>& data) {
  appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.append(reinterpret_cast<const char*>(typed.data()), typed.size());
  appendBigEndian(out, PngWriter::crc32(typed.data(), typed.size()));
}

}  // namespace

std::uint32_t PngWriter::crc32(const std::uint8_t* data, std::size_t length, std::uint32_t crc) {
  // The table for the reflected CRC-32 polynomial used by PNG and zlib is built once, on first
  // call.
  static const std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  // Inverting before and after lets a caller pass a previous result as crc to continue a checksum
  // over further bytes.
  crc = ~crc;
  for (std::size_t i = 0; i < length; ++i) crc = kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t PngWriter::adler32(const std::vector<std::uint8_t>& data) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : data) {
    // 65521 is the Adler-32 modulus; reducing on every byte keeps a and b far from overflowing.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> PngWriter::zlibCompress(const std::vector<std::uint8_t>& data) {
  // The zlib header names deflate with a 32 KiB window and no dictionary, and 0x7801 is a multiple
  // of 31 as the header check requires. The Adler-32 of the uncompressed data follows the deflate
  // stream, most significant byte first.
  std::vector<std::uint8_t> out = {0x78, 0x01};
  std::vector<std::uint8_t> body = deflateFixed(data);
  out.insert(out.end(), body.begin(), body.end());
  std::uint32_t check = adler32(data);
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(check >> shift));
  return out;
}

std::string PngWriter::encode(int width, int height, const std::vector<std::uint8_t>& rgba) {
  // rgba must hold width * 4 * height bytes, row after row; each filtered row is one filter-type
  // byte followed by stride bytes.
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> filtered;
  filtered.reserve((stride + 1) * static_cast<std::size_t>(height));
  std::vector<std::uint8_t> candidates[3];
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rgba.data() + stride * static_cast<std::size_t>(y);
    const std::uint8_t* above = y > 0 ? row - stride : nullptr;
    long best = -1;
    int bestFilter = 0;
    // Filter 0 keeps bytes as they are, 1 subtracts the same channel of the pixel to the left, and
    // 2 subtracts the byte above; missing neighbours count as 0. On the first row filter 2
    // therefore equals filter 0, and the strict comparison keeps 0.
    for (int filter = 0; filter < 3; ++filter) {
      auto& line = candidates[filter];
      line.assign(stride, 0);
      long cost = 0;
      for (std::size_t x = 0; x < stride; ++x) {
        std::uint8_t left = x >= 4 ? row[x - 4] : 0;
        std::uint8_t up = above ? above[x] : 0;
        std::uint8_t value = filter == 0 ? row[x] : filter == 1 ? row[x] - left : row[x] - up;
        line[x] = value;
        // Each byte is read as signed, so 1 and 255 both cost 1 and small changes in either
        // direction score low.
        cost += std::abs(static_cast<int>(static_cast<std::int8_t>(value)));
      }
      if (best < 0 || cost < best) {
        best = cost;
        bestFilter = filter;
      }
    }
    filtered.push_back(static_cast<std::uint8_t>(bestFilter));
    filtered.insert(filtered.end(), candidates[bestFilter].begin(), candidates[bestFilter].end());
  }

  // The fixed 8-byte PNG signature.
  std::string png = "\x89PNG\r\n\x1a\n";
  std::vector<std::uint8_t> header;
  for (std::uint32_t value :
       {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) {
    for (int shift = 24; shift >= 0; shift -= 8)
      header.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filter 0, no interlace
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", zlibCompress(filtered));
  appendChunk(png, "IEND", {});
  return png;
}

}  // namespace kavro::server

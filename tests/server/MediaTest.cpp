/*
 * Tests the server's own media encoders against independent references. CRC-32 and Adler-32 are
 * checked against well-known check values, and PngWriter::zlibCompress output is inflated back
 * with zlib. A Canvas drawing is encoded to PNG and then parsed chunk by chunk, inflated and
 * unfiltered here so its pixels can be read back. WAV header fields are read at their fixed
 * offsets, and MediaFiles::fileFor is checked to refuse paths that leave the media root.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>

#include "server/Canvas.h"
#include "server/MediaFiles.h"
#include "server/PngWriter.h"

namespace kavro::server {
namespace {

// Reads four bytes starting at at as a big-endian value, the order PNG uses for lengths,
// dimensions and CRCs. The caller must keep at + 3 inside the string. Each char passes through
// unsigned char first so bytes above 0x7F do not sign-extend into the high bits.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// The buffer is 16 bytes larger than the expected size, so slightly longer output shows up as a
// length mismatch in the comparison. Anything larger makes uncompress fail. On failure the
// expectation is recorded and an empty vector is returned.
std::vector<std::uint8_t> inflate(const std::vector<std::uint8_t>& stream, std::size_t size) {
  std::vector<std::uint8_t> out(size + 16);
  uLongf length = out.size();
  int rc = uncompress(out.data(), &length, stream.data(), stream.size());
  EXPECT_EQ(rc, Z_OK);
  out.resize(rc == Z_OK ? length : 0);
  return out;
}

TEST(ServerMedia, ChecksumsMatchTheirReferenceValues) {
  const char* text = "123456789";
  EXPECT_EQ(PngWriter::crc32(reinterpret_cast<const std::uint8_t*>(text), 9), 0xCBF43926u);
  std::vector<std::uint8_t> wikipedia = {'W', 'i', 'k', 'i', 'p', 'e', 'd', 'i', 'a'};
  EXPECT_EQ(PngWriter::adler32(wikipedia), 0x11E60398u);
}

// zlib is the reference decoder: every stream we write must inflate to the input.
TEST(ServerMedia, DeflateStreamsInflateBackWithZlib) {
  // The fixed seed makes the random inputs identical on every run.
  std::mt19937 random(7);
  std::vector<std::vector<std::uint8_t>> inputs;
  // Empty input must still produce a stream that inflates to nothing.
  inputs.push_back({});
  inputs.push_back({42});
  inputs.push_back(std::vector<std::uint8_t>(100000, 0));  // runs longer than 258
  std::vector<std::uint8_t> mixed;
  for (int i = 0; i < 50000; ++i) {
    // Runs of every length from 1 to 300 between random bytes: each length code.
    int run = 1 + static_cast<int>(random() % 300);
    mixed.insert(mixed.end(), static_cast<std::size_t>(run), static_cast<std::uint8_t>(random()));
    // Caps the input near 400000 bytes. Without the cap, 50000 runs averaging about 150 bytes
    // would reach roughly 7.5 million.
    if (mixed.size() > 400000) break;
  }
  inputs.push_back(mixed);
  std::vector<std::uint8_t> noise(70000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());  // every literal code
  inputs.push_back(noise);
  for (const auto& input : inputs) {
    EXPECT_EQ(inflate(PngWriter::zlibCompress(input), input.size()), input);
  }
  // Flat pictures are what the demo draws; they must come out small.
  EXPECT_LT(PngWriter::zlibCompress(std::vector<std::uint8_t>(100000, 0)).size(), 1000u);
}

TEST(ServerMedia, PngHoldsThePixelsDrawn) {
  Canvas canvas(37, 23, Rgba{250, 250, 250, 255});
  canvas.fillCircle(12, 11, 9, Rgba{229, 57, 53, 255});
  // Alpha 200 blends the blue over the background instead of replacing it, which is checked at
  // (30, 15) below.
  canvas.fillRect(20, 2, 15, 19, Rgba{30, 136, 229, 200});
  canvas.line(0, 22, 36, 0, 2, Rgba{0, 0, 0, 255});
  std::string png = canvas.png();
  ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");

  // Walk the chunks, checking each CRC, and collect the image data.
  std::vector<std::uint8_t> idat;
  std::uint32_t width = 0, height = 0;
  std::size_t at = 8;
  std::vector<std::string> types;
  // A chunk is a 4-byte length, a 4-byte type, the data, and a 4-byte CRC, hence the 12-byte
  // minimum and the step of 12 + length. The CRC covers the type and the data, so it is computed
  // from offset 4 over length + 4 bytes.
  while (at + 12 <= png.size()) {
    std::uint32_t length = bigEndian(png, at);
    std::string type = png.substr(at + 4, 4);
    types.push_back(type);
    const auto* typed = reinterpret_cast<const std::uint8_t*>(png.data() + at + 4);
    EXPECT_EQ(PngWriter::crc32(typed, length + 4), bigEndian(png, at + 8 + length)) << type;
    if (type == "IHDR") {
      width = bigEndian(png, at + 8);
      height = bigEndian(png, at + 12);
      // IHDR data starts at at + 8 with the width and height, followed by the bit depth at at + 16
      // and the colour type at at + 17.
      EXPECT_EQ(png[at + 16], 8);  // bit depth
      EXPECT_EQ(png[at + 17], 6);  // RGBA
    }
    if (type == "IDAT") idat.insert(idat.end(), typed + 4, typed + 4 + length);
    at += 12 + length;
  }
  // Exactly one IDAT is expected between the header and the end chunk.
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  ASSERT_EQ(width, 37u);
  ASSERT_EQ(height, 23u);

  // Undo the row filters and compare with a second drawing of the same picture.
  const std::size_t stride = width * 4;
  // Each inflated row is one filter byte followed by width * 4 bytes, giving (148 + 1) * 23 = 3427
  // bytes here.
  std::vector<std::uint8_t> raw = inflate(idat, (stride + 1) * height);
  ASSERT_EQ(raw.size(), (stride + 1) * height);
  std::vector<std::uint8_t> pixels(stride * height);
  for (std::size_t y = 0; y < height; ++y) {
    int filter = raw[y * (stride + 1)];
    // Only filter types 0 (None), 1 (Sub) and 2 (Up) are undone below, so any other type fails the
    // test.
    ASSERT_LE(filter, 2);
    for (std::size_t x = 0; x < stride; ++x) {
      std::uint8_t value = raw[y * (stride + 1) + 1 + x];
      // Sub adds the byte one pixel (4 bytes) to the left, and Up adds the byte directly above.
      // Both treat positions outside the image as 0, and the uint8_t cast yields the sum modulo
      // 256.
      std::uint8_t left = x >= 4 ? pixels[y * stride + x - 4] : 0;
      std::uint8_t up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      pixels[y * stride + x] = static_cast<std::uint8_t>(filter == 0   ? value
                                                         : filter == 1 ? value + left
                                                                       : value + up);
    }
  }
  auto pixel = [&](int x, int y) {
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(12, 11), (std::vector<int>{229, 57, 53, 255}));  // inside the circle
  EXPECT_EQ(pixel(0, 0), (std::vector<int>{250, 250, 250, 255}));  // background
  std::vector<int> blended = pixel(30, 15);                        // blue at alpha 200
  // The background contributes 250 * 55 / 255 = 53 and the blue's channel is weighted by 200/255.
  // Red gives 53 + 23 = 76 and blue gives 53 + 179 = 232, with 2 allowed for rounding.
  EXPECT_NEAR(blended[0], 250 * 55 / 255 + 30 * 200 / 255, 2);
  EXPECT_NEAR(blended[2], 250 * 55 / 255 + 229 * 200 / 255, 2);
}

TEST(ServerMedia, WavHeaderDescribesTheSamples) {
  // Four 16-bit samples make 8 bytes of data after the 44-byte header.
  std::string wav = wavFile({0, 1000, -1000, 32767}, 22050);
  ASSERT_EQ(wav.size(), 44u + 8u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  // memcpy reads these fields in host byte order, so the comparisons hold on little-endian hosts,
  // which is the order WAV stores them in.
  std::uint32_t riffSize, rate, dataSize;
  std::memcpy(&riffSize, wav.data() + 4, 4);
  std::memcpy(&rate, wav.data() + 24, 4);
  std::memcpy(&dataSize, wav.data() + 40, 4);
  // The RIFF size counts everything after the "RIFF" tag and the size field itself.
  EXPECT_EQ(riffSize, wav.size() - 8);
  EXPECT_EQ(rate, 22050u);
  EXPECT_EQ(dataSize, 8u);
  std::int16_t third;
  // The third sample sits at 44 + 2 * 2 = 48.
  std::memcpy(&third, wav.data() + 48, 2);
  EXPECT_EQ(third, -1000);
}

TEST(ServerMedia, PublicPathsStayInsideTheMediaDirectory) {
  // Only a plain path under "/public/" maps below the root. Parent or current-directory segments,
  // empty segments, backslashes, a missing leading slash, a bare "/public/", and other prefixes
  // all give no file.
  MediaFiles media("/srv/kavro/public");
  EXPECT_EQ(media.fileFor("/public/app/default.png"),
            std::filesystem::path("/srv/kavro/public/app/default.png"));
  for (const char* outside :
       {"/public/../kavro.db", "/public/a/../../etc/passwd", "/public/", "/public//x.png",
        "/etc/passwd", "public/x.png", "/public/./x", "/public/a\\..\\b"}) {
    EXPECT_FALSE(media.fileFor(outside)) << outside;
  }
}

}  // namespace
}  // namespace kavro::server

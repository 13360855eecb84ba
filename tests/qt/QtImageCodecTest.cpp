/*
 * Tests QtImageCodec: decoding PNG and JPEG into top-down rows of straight-alpha RGBA, encoding
 * PNG, applying EXIF orientation, smooth scaling, and refusing malformed, oversized or unsupported
 * input. Test pictures are painted with QPainter and saved through Qt. Small helpers splice an
 * EXIF orientation segment into a JPEG, or rewrite a PNG header to claim another size with its CRC
 * recomputed. One table of orientations, given as the expected corner colours of the upright
 * picture, serves both the upright() test and the JPEG decoding test, so a tag applied while
 * decoding and an explicit upright() call must agree.
 */
#include "qt/QtImageCodec.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <climits>
#include <cstdint>
#include <string>

#include "qt/QtTestApplication.h"

namespace kavro {
namespace {

// Channels are ints rather than bytes, so the differences in near() can go negative and print as
// numbers.
struct Rgba {
  int r, g, b, a;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Lets gtest print a colour in failure messages.
std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "rgba(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

Rgba pixel(const Image& image, int x, int y) {
  // Rows are stored one after another at 4 bytes per pixel: pixel (2, 1) of a 3-wide image starts
  // at byte (1 * 3 + 2) * 4 = 20. The row index is widened before multiplying, so large images
  // don't overflow int.
  const std::uint8_t* p =
      image.rgba.data() + (static_cast<std::size_t>(y) * image.pixelWidth + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Close enough for JPEG's losses on flat colour.
bool near(const Rgba& a, const Rgba& b) {
  // Every channel must differ by less than 40.
  return std::abs(a.r - b.r) < 40 && std::abs(a.g - b.g) < 40 && std::abs(a.b - b.b) < 40 &&
         std::abs(a.a - b.a) < 40;
}

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kYellow{255, 255, 0, 255};

// A picture of 64 x 32 pixels as the camera stored it: red, green / blue, yellow quarters.
QImage quarters() {
  // The four fills cover the whole 64 x 32 area, so no pixel keeps the image's uninitialised
  // content.
  QImage image(64, 32, QImage::Format_RGBA8888);
  QPainter painter(&image);
  painter.fillRect(0, 0, 32, 16, Qt::red);
  painter.fillRect(32, 0, 32, 16, Qt::green);
  painter.fillRect(0, 16, 32, 16, Qt::blue);
  painter.fillRect(32, 16, 32, 16, Qt::yellow);
  return image;
}

std::string encoded(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  // An EXPECT inside a helper records a failed save without stopping the test. Quality 95 keeps
  // JPEG colours close to the flat originals.
  EXPECT_TRUE(image.save(&buffer, format, 95));
  return data.toStdString();
}

// A JPEG with an EXIF block that holds one tag, the orientation: an APP1 segment right
// after the start of image, with a big-endian TIFF header and a single IFD entry.
std::string withExifOrientation(const std::string& jpeg, int orientation) {
  // Built with an explicit length because the identifier contains NUL bytes, at which a plain
  // literal would stop.
  std::string exif("Exif\0\0", 6);
  exif += std::string("MM\0\x2a\0\0\0\x08", 8);        // TIFF header, IFD at offset 8
  exif += std::string("\0\x01", 2);                    // one entry
  exif += std::string("\x01\x12\0\x03\0\0\0\x01", 8);  // Orientation, SHORT, count 1
  // The SHORT value sits in the first two bytes of the 4-byte value field, big-endian, so the
  // orientation goes in the second byte and only values up to 255 fit.
  exif += std::string{'\0', static_cast<char>(orientation), '\0', '\0'};
  exif += std::string("\0\0\0\0", 4);  // no next IFD
  // A JPEG segment length counts its own two length bytes but not the marker: 32 bytes of EXIF
  // give 34.
  std::size_t length = exif.size() + 2;
  std::string segment = {'\xff', '\xe1', static_cast<char>(length >> 8),
                         static_cast<char>(length & 0xff)};
  // Inserted right after the two-byte start-of-image marker, ahead of the encoder's own segments.
  return jpeg.substr(0, 2) + segment + exif + jpeg.substr(2);
}

std::uint32_t crc32(const std::string& bytes) {
  // Bitwise CRC-32 as PNG chunks use it. 0u - (crc & 1u) is all ones when the low bit is set and
  // zero otherwise, so the polynomial is XORed in only then.
  std::uint32_t crc = 0xffffffffu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
  // Writes the most significant byte first, as PNG stores its integers.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A valid PNG whose header claims another size (the CRC of the header recomputed).
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
  // Starts from a real 1 x 1 PNG, so every chunk except the patched header stays valid.
  std::string png = encoded(QImage(1, 1, QImage::Format_RGBA8888), "PNG");
  // Signature (8), then the IHDR chunk: length (4), type (4), width, height, ...
  putBigEndian(png, 16, width);
  putBigEndian(png, 20, height);
  // The CRC covers the chunk type and its 13 data bytes, offsets 12 to 28, and is stored right
  // after them at offset 29.
  putBigEndian(png, 29, crc32(png.substr(12, 17)));
  return png;
}

class QtImageCodecTest : public ::testing::Test {
 protected:
  test::WithQtApplication application;
  QtImageCodec codec;
};

TEST_F(QtImageCodecTest, DecodesAPngExactlyWithStraightAlphaAndRowsTopDown) {
  QImage picture(3, 2, QImage::Format_RGBA8888);
  picture.fill(Qt::transparent);
  picture.setPixelColor(0, 0, QColor(255, 0, 0));
  picture.setPixelColor(2, 1, QColor(0, 0, 255));
  picture.setPixelColor(1, 0, QColor(200, 100, 50, 128));

  // A limit of 6 equals 3 x 2, so the picture is exactly at its limit.
  ImagePtr image = codec.decode(encoded(picture, "PNG"), 6);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth, 3);
  EXPECT_EQ(image->pixelHeight, 2);
  ASSERT_EQ(image->rgba.size(), 3u * 2 * 4);
  EXPECT_EQ(pixel(*image, 0, 0), kRed);
  EXPECT_EQ(pixel(*image, 2, 1), kBlue);
  EXPECT_EQ(pixel(*image, 1, 0), (Rgba{200, 100, 50, 128})) << "alpha must not be premultiplied";
  // Pixel (0, 1) keeps the transparent fill, so its alpha must be 0.
  EXPECT_EQ(pixel(*image, 0, 1).a, 0);
}

TEST_F(QtImageCodecTest, PngRoundTripKeepsEveryPixel) {
  Image original;
  original.pixelWidth = 5;
  original.pixelHeight = 3;
  // For i up to 14 every channel stays within a byte: the largest values are 238 and 252, and the
  // smallest of the second channel is 129.
  for (int i = 0; i < 15; ++i) {
    original.rgba.insert(original.rgba.end(), {std::uint8_t(i * 17), std::uint8_t(255 - i * 9),
                                               std::uint8_t(i * 3), std::uint8_t(i * 18)});
  }
  auto png = codec.encodePng(original);
  ASSERT_TRUE(png);
  // Skips the signature's first byte, which is not ASCII.
  EXPECT_EQ(png->substr(1, 3), "PNG");
  ImagePtr decoded = codec.decode(*png, 100);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth, 5);
  EXPECT_EQ(decoded->pixelHeight, 3);
  EXPECT_EQ(decoded->rgba, original.rgba);
}

TEST_F(QtImageCodecTest, DecodesAJpeg) {
  ImagePtr image = codec.decode(encoded(quarters(), "JPEG"), 64 * 32);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth, 64);
  EXPECT_EQ(image->pixelHeight, 32);
  // (8, 8) lies inside the red quarter and (56, 24) inside the yellow one, far from the borders
  // where JPEG smears colours.
  EXPECT_TRUE(near(pixel(*image, 8, 8), kRed)) << pixel(*image, 8, 8);
  EXPECT_TRUE(near(pixel(*image, 56, 24), kYellow)) << pixel(*image, 56, 24);
}

// What each EXIF orientation means, as the corners of the upright picture: the camera's
// 64 x 32 picture of red, green / blue, yellow quarters, seen the right way up.
struct OrientationCase {
  ImageOrientation orientation;
  int width, height;
  Rgba topLeft, topRight, bottomLeft, bottomRight;
};
// The last four entries swap width and height to 32 x 64, because the picture is turned a quarter.
const OrientationCase kOrientations[] = {
    {ImageOrientation::Up, 64, 32, kRed, kGreen, kBlue, kYellow},
    {ImageOrientation::UpMirrored, 64, 32, kGreen, kRed, kYellow, kBlue},
    {ImageOrientation::Down, 64, 32, kYellow, kBlue, kGreen, kRed},
    {ImageOrientation::DownMirrored, 64, 32, kBlue, kYellow, kRed, kGreen},
    {ImageOrientation::LeftMirrored, 32, 64, kRed, kBlue, kGreen, kYellow},
    {ImageOrientation::Right, 32, 64, kBlue, kRed, kYellow, kGreen},
    {ImageOrientation::RightMirrored, 32, 64, kYellow, kGreen, kBlue, kRed},
    {ImageOrientation::Left, 32, 64, kGreen, kYellow, kRed, kBlue},
};

void expectCorners(const Image& image, const OrientationCase& c, bool exact) {
  // An ASSERT here returns only from this helper, not from the calling test.
  ASSERT_EQ(image.pixelWidth, c.width);
  ASSERT_EQ(image.pixelHeight, c.height);
  // Samples 3 pixels in from each edge: for a width of 64 the right column is 60.
  int right = c.width - 4, bottom = c.height - 4;
  const std::pair<Rgba, Rgba> corners[] = {{pixel(image, 3, 3), c.topLeft},
                                           {pixel(image, right, 3), c.topRight},
                                           {pixel(image, 3, bottom), c.bottomLeft},
                                           {pixel(image, right, bottom), c.bottomRight}};
  for (const auto& [actual, expected] : corners) {
    if (exact) {
      EXPECT_EQ(actual, expected);
    } else {
      EXPECT_TRUE(near(actual, expected)) << actual << " is not near " << expected;
    }
  }
}

TEST_F(QtImageCodecTest, UprightTurnsAndMirrorsForEachOrientation) {
  ImagePtr stored = QtImageCodec::fromQImage(quarters());
  for (const OrientationCase& c : kOrientations) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    ImagePtr upright = codec.upright(*stored, c.orientation);
    ASSERT_TRUE(upright);
    expectCorners(*upright, c, true);
  }
}

// A JPEG's orientation tag is applied while decoding: the result matches the tag's
// meaning, and matches upright() applied to the same JPEG without the tag.
TEST_F(QtImageCodecTest, DecodingAJpegAppliesItsExifOrientation) {
  std::string jpeg = encoded(quarters(), "JPEG");
  ImagePtr untagged = codec.decode(jpeg, 64 * 32);
  ASSERT_TRUE(untagged);
  for (const OrientationCase& c : kOrientations) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    ImagePtr decoded =
        codec.decode(withExifOrientation(jpeg, static_cast<int>(c.orientation)), 64 * 32);
    ASSERT_TRUE(decoded);
    expectCorners(*decoded, c, false);
    ImagePtr turned = codec.upright(*untagged, c.orientation);
    // The tagged file differs from the untagged one only by the inserted segment, so both hold the
    // same compressed pixels and must turn into identical bytes.
    EXPECT_EQ(decoded->rgba, turned->rgba);
  }
}

TEST_F(QtImageCodecTest, RefusesWhatIsNotAnAcceptablePicture) {
  // 200 x 100 is 20,000 pixels; the first case allows 19,999.
  std::string png = encoded(QImage(200, 100, QImage::Format_RGBA8888), "PNG");
  struct Case {
    const char* name;
    std::string bytes;
    long long maxPixels;
  };
  // BMP and SVG must be refused even when the bytes are a valid BMP file or well-formed SVG.
  const Case cases[] = {
      {"one pixel over the limit", png, 200 * 100 - 1},
      {"garbage", "this is not a picture at all, just text\x01\x02\x03", 1'000'000},
      {"nothing", "", 1'000'000},
      {"a PNG cut in half", png.substr(0, png.size() / 2), 1'000'000},
      {"a PNG signature and nothing else", png.substr(0, 8), 1'000'000},
      {"SVG", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)", 1'000'000},
      {"BMP", encoded(QImage(4, 4, QImage::Format_RGB32), "BMP"), 1'000'000},
      {"no pixels allowed", png, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(codec.decode(c.bytes, c.maxPixels));
  }
  EXPECT_TRUE(codec.decode(png, 200 * 100)) << "exactly at the limit is allowed";
}

// A header that claims a gigantic picture is refused from the header, before anything is
// allocated, even when the caller's limit would allow it.
TEST_F(QtImageCodecTest, RefusesAHostileHeaderWithoutAllocatingForIt) {
  // 60,000 x 60,000 is 3.6 billion pixels. That is above 1,000,000, and with the LLONG_MAX limit
  // it must still be refused by a bound of the codec's own.
  std::string hostile = pngClaiming(60'000, 60'000);
  // Patching a 1 x 1 PNG to claim 1 x 1 again checks that the CRC rewrite gives a file Qt still
  // reads, so the refusal below is caused by the size alone.
  ASSERT_EQ(QImage::fromData(QByteArray::fromStdString(pngClaiming(1, 1))).size(), QSize(1, 1))
      << "the crafted header is well formed";
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(codec.decode(hostile, 1'000'000));
  EXPECT_FALSE(codec.decode(hostile, LLONG_MAX));
  // Both refusals finishing within 500 ms shows no buffer of the claimed size was filled.
  EXPECT_LT(clock.elapsed(), 500);
}

TEST_F(QtImageCodecTest, ScalesSmoothlyWithoutTransparentColourBleeding) {
  // Opaque red beside fully transparent green: the average is half-transparent red.
  Image pair;
  pair.pixelWidth = 2;
  pair.pixelHeight = 1;
  pair.scale = 2;
  pair.rgba = {255, 0, 0, 255, 0, 255, 0, 0};
  // A premultiplied average gives about (255, 0, 0, 128). Averaging straight colours would put red
  // and green near 128 each, which the checks below reject.
  ImagePtr one = codec.scaled(pair, 1, 1);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->pixelWidth, 1);
  EXPECT_EQ(one->pixelHeight, 1);
  Rgba mixed = pixel(*one, 0, 0);
  EXPECT_GT(mixed.r, 200) << mixed;
  EXPECT_LT(mixed.g, 30) << mixed;
  EXPECT_NEAR(mixed.a, 128, 10) << mixed;

  // Doubling 64 x 32: (10, 10) comes from about (5, 5) in red and (120, 60) from about (60, 30) in
  // yellow. Both are far from any quarter edge, so exact colours are expected.
  ImagePtr big = codec.scaled(*QtImageCodec::fromQImage(quarters()), 128, 64);
  ASSERT_TRUE(big);
  EXPECT_EQ(pixel(*big, 10, 10), kRed);
  EXPECT_EQ(pixel(*big, 120, 60), kYellow);
}

TEST_F(QtImageCodecTest, RefusesMalformedPicturesAndSizes) {
  Image malformed;
  malformed.pixelWidth = 4;
  malformed.pixelHeight = 4;
  // One byte short of 4 x 4 x 4.
  malformed.rgba.resize(4 * 4 * 4 - 1);
  EXPECT_FALSE(codec.encodePng(malformed));
  EXPECT_FALSE(codec.scaled(malformed, 2, 2));
  EXPECT_FALSE(codec.upright(malformed, ImageOrientation::Right));
  // An empty Image is refused too.
  EXPECT_FALSE(codec.encodePng(Image{}));

  Image fine = malformed;
  fine.rgba.resize(4 * 4 * 4);
  // A zero, a negative and one over kMaxSide are each refused for an otherwise valid picture.
  for (auto [w, h] : {std::pair{0, 2}, {2, -1}, {QtImageCodec::kMaxSide + 1, 2}}) {
    EXPECT_FALSE(codec.scaled(fine, w, h)) << w << " x " << h;
  }
}

}  // namespace
}  // namespace kavro

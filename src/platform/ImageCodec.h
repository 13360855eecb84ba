#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Image.h"

namespace kavro {

// The eight orientations a camera picture may carry (as its EXIF tag numbers them).
enum class ImageOrientation {
  Up = 1,
  UpMirrored = 2,
  Down = 3,
  DownMirrored = 4,
  LeftMirrored = 5,
  Right = 6,
  RightMirrored = 7,
  Left = 8,
};

// Decoding and encoding pictures.
class ImageCodec {
 public:
  virtual ~ImageCodec() = default;
  // Decodes PNG, JPEG or GIF bytes, upright (a JPEG's orientation tag applied). Nothing
  // for bytes that are not a picture or whose picture is larger than `maxPixels`.
  virtual ImagePtr decode(std::string_view bytes, long long maxPixels) const = 0;
  virtual std::optional<std::string> encodePng(const Image& image) const = 0;
  virtual ImagePtr scaled(const Image& image, int pixelWidth, int pixelHeight) const = 0;
  // Turns and mirrors a picture taken in `orientation` so that it stands upright.
  virtual ImagePtr upright(const Image& image, ImageOrientation orientation) const = 0;
};

}  // namespace kavro

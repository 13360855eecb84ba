#pragma once

#include <QImage>

#include "platform/ImageCodec.h"

namespace kavro {

// Pictures over QImageReader and QImage.
//
// decode() reads PNG, JPEG and GIF only (no SVG, XPM or the other formats Qt knows, which
// a server has no business sending). A picture larger than `maxPixels` is refused from
// its header, before any pixel is read, and the reader's allocation limit is set to what
// `maxPixels` allows (never above kAllocationLimitMegabytes), so a hostile file that lies
// in its header cannot make it allocate more either. A JPEG's EXIF orientation is applied,
// so the picture comes out upright. A GIF gives its first frame.
class QtImageCodec : public ImageCodec {
 public:
  // The most one decode may allocate for its picture, whatever `maxPixels` allows.
  static constexpr int kAllocationLimitMegabytes = 256;
  // The largest side scaled() makes.
  static constexpr int kMaxSide = 16384;

  ImagePtr decode(std::string_view bytes, long long maxPixels) const override;
  std::optional<std::string> encodePng(const Image& image) const override;
  // Smooth scaling (alpha premultiplied meanwhile, so transparent pixels do not bleed
  // their colour into the edges). Keeps the picture's scale. Nothing for sizes below 1
  // or above kMaxSide.
  ImagePtr scaled(const Image& image, int pixelWidth, int pixelHeight) const override;
  ImagePtr upright(const Image& image, ImageOrientation orientation) const override;

  // Conversions between our pictures and Qt's (copies). toQImage() gives a null QImage
  // for a malformed picture (pixel data of the wrong size).
  static QImage toQImage(const Image& image);
  static ImagePtr fromQImage(const QImage& image, double scale = 1);
};

}  // namespace kavro

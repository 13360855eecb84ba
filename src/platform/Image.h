#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Geometry.h"

namespace kavro {

// A decoded picture: straight (not premultiplied) RGBA, 8 bits per component, rows top
// down. `scale` is pixels per point, so a 2x picture of 40 x 40 pixels is 20 x 20 points.
struct Image {
  int pixelWidth = 0;
  int pixelHeight = 0;
  double scale = 1;
  std::vector<std::uint8_t> rgba;

  Size size() const { return {pixelWidth / scale, pixelHeight / scale}; }
  bool isEmpty() const { return pixelWidth <= 0 || pixelHeight <= 0; }
};

using ImagePtr = std::shared_ptr<const Image>;

}  // namespace kavro

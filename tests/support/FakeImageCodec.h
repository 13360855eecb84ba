#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ImageCodec.h"

namespace kavro::test {

// A picture codec for tests that reads and writes a readable stand-in for picture files:
// "PNG <width>x<height> <label>" (or "JPG ..."). The label travels in the picture's
// pixel bytes, so a test can tell pictures apart; no pixels are allocated, so headers of
// huge pictures are cheap. Like the real codec it refuses a picture larger than
// maxPixels, and it remembers the limit it was last given.
class FakeImageCodec : public ImageCodec {
 public:
  // The bytes of a picture file of that size and label.
  static std::string file(int width, int height, std::string_view label,
                          std::string_view format = "JPG") {
    return std::string(format) + " " + std::to_string(width) + "x" + std::to_string(height) + " " +
           std::string(label);
  }
  // The label a decoded picture carries.
  static std::string label(const Image& image) {
    return std::string(image.rgba.begin(), image.rgba.end());
  }

  ImagePtr decode(std::string_view bytes, long long maxPixels) const override {
    ++decodes;
    lastMaxPixels = maxPixels;
    if (bytes.substr(0, 4) != "PNG " && bytes.substr(0, 4) != "JPG ") return nullptr;
    int width = 0;
    int height = 0;
    int used = 0;
    std::string text(bytes.substr(4));
    if (std::sscanf(text.c_str(), "%dx%d %n", &width, &height, &used) != 2 || used == 0) {
      return nullptr;
    }
    if (width <= 0 || height <= 0) return nullptr;
    if (static_cast<long long>(width) * height > maxPixels) return nullptr;
    auto image = std::make_shared<Image>();
    image->pixelWidth = width;
    image->pixelHeight = height;
    image->rgba.assign(text.begin() + used, text.end());
    return image;
  }
  std::optional<std::string> encodePng(const Image& image) const override {
    if (failEncoding || image.isEmpty()) return std::nullopt;
    return file(image.pixelWidth, image.pixelHeight, label(image), "PNG");
  }
  ImagePtr scaled(const Image& image, int pixelWidth, int pixelHeight) const override {
    auto copy = std::make_shared<Image>(image);
    copy->pixelWidth = pixelWidth;
    copy->pixelHeight = pixelHeight;
    return copy;
  }
  ImagePtr upright(const Image& image, ImageOrientation) const override {
    return std::make_shared<Image>(image);
  }

  bool failEncoding = false;
  mutable int decodes = 0;
  mutable long long lastMaxPixels = 0;
};

}  // namespace kavro::test

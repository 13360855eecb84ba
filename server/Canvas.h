#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kavro::server {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A small raster for the demo's generated pictures: filled rectangles, circles, rings,
// triangles and thick lines, each edge smoothed by 4 × 4 supersampling.
class Canvas {
 public:
  Canvas(int width, int height, Rgba background);

  void fillRect(double x, double y, double w, double h, Rgba color);
  void fillCircle(double cx, double cy, double radius, Rgba color);
  // The ring between two radii, limited to the part below (or above) the centre when
  // `lowerHalfOnly` (or `upperHalfOnly`) is set: mouths and eyebrows.
  void fillRing(double cx, double cy, double inner, double outer, Rgba color,
                bool lowerHalfOnly = false, bool upperHalfOnly = false);
  void fillTriangle(double x0, double y0, double x1, double y1, double x2, double y2, Rgba color);
  void line(double x0, double y0, double x1, double y1, double thickness, Rgba color);

  std::string png() const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  template <typename Inside>
  void fill(double left, double top, double right, double bottom, Rgba color, Inside inside);
  void blend(int x, int y, Rgba color, double coverage);

  int width_, height_;
  std::vector<std::uint8_t> pixels_;
};

// A 16-bit mono PCM WAV file.
std::string wavFile(const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace kavro::server

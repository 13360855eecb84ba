/*
 * Rasterises shapes into an RGBA byte buffer, four bytes per pixel in rows from the top, and
 * encodes it as PNG; a free function also builds WAV files. Each shape hands fill an inside-test,
 * and fill samples 16 points per pixel over the shape's bounding box and blends the colour by the
 * fraction of hits, which smooths the edges.
 */
#include "server/Canvas.h"

#include <algorithm>
#include <cmath>

#include "server/PngWriter.h"

namespace kavro::server {

Canvas::Canvas(int width, int height, Rgba background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4) {
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = background.r;
    pixels_[i + 1] = background.g;
    pixels_[i + 2] = background.b;
    pixels_[i + 3] = background.a;
  }
}

void Canvas::blend(int x, int y, Rgba color, double coverage) {
  // Pixels off the canvas and zero coverage are skipped, so shapes may extend past the edges.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  // Effective opacity is coverage times the colour's alpha: a half-covered pixel in a colour of
  // alpha 255 blends at 0.5.
  double alpha = coverage * color.a / 255.0;
  auto mix = [alpha](std::uint8_t under, std::uint8_t over) {
    return static_cast<std::uint8_t>(std::lround(under * (1 - alpha) + over * alpha));
  };
  p[0] = mix(p[0], color.r);
  p[1] = mix(p[1], color.g);
  p[2] = mix(p[2], color.b);
  // Alpha composites "over" the existing one: from alpha 0, blending at 0.5 gives 128 (127.5
  // rounded).
  p[3] = static_cast<std::uint8_t>(std::lround(p[3] + (255 - p[3]) * alpha));
}

template <typename Inside>
void Canvas::fill(double left, double top, double right, double bottom, Rgba color, Inside inside) {
  // The box is rounded outward and clamped to the canvas, so edge pixels get sampled and may get
  // partial coverage.
  int x0 = std::max(0, static_cast<int>(std::floor(left)));
  int y0 = std::max(0, static_cast<int>(std::floor(top)));
  int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(right)));
  int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(bottom)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          // Sample points sit at 1/8, 3/8, 5/8 and 7/8 of the pixel on each axis, so coverage
          // moves in steps of 1/16.
          if (inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0)) ++hits;
        }
      }
      blend(x, y, color, hits / 16.0);
    }
  }
}

void Canvas::fillRect(double x, double y, double w, double h, Rgba color) {
  fill(x, y, x + w, y + h, color,
       [&](double px, double py) { return px >= x && px < x + w && py >= y && py < y + h; });
}

void Canvas::fillCircle(double cx, double cy, double radius, Rgba color) {
  // With inner 0 the inner-radius test never rejects a point.
  fillRing(cx, cy, 0, radius, color);
}

void Canvas::fillRing(double cx, double cy, double inner, double outer, Rgba color,
                      bool lowerHalfOnly, bool upperHalfOnly) {
  fill(cx - outer, cy - outer, cx + outer, cy + outer, color, [&](double px, double py) {
    double d2 = (px - cx) * (px - cx) + (py - cy) * (py - cy);
    if (d2 > outer * outer || d2 < inner * inner) return false;
    // Points exactly on the centre line count in both halves.
    if (lowerHalfOnly && py < cy) return false;
    if (upperHalfOnly && py > cy) return false;
    return true;
  });
}

void Canvas::fillTriangle(double x0, double y0, double x1, double y1, double x2, double y2,
                          Rgba color) {
  // The sign tells which side of the edge from a to b the point lies; a point inside has the same
  // sign for all three edges, whichever way the corners wind.
  auto side = [](double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  fill(std::min({x0, x1, x2}), std::min({y0, y1, y2}), std::max({x0, x1, x2}),
       std::max({y0, y1, y2}), color, [&](double px, double py) {
         double a = side(x0, y0, x1, y1, px, py);
         double b = side(x1, y1, x2, y2, px, py);
         double c = side(x2, y2, x0, y0, px, py);
         return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
       });
}

void Canvas::line(double x0, double y0, double x1, double y1, double thickness, Rgba color) {
  double half = thickness / 2;
  double dx = x1 - x0, dy = y1 - y0;
  double length2 = dx * dx + dy * dy;
  fill(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half,
       std::max(y0, y1) + half, color, [&](double px, double py) {
         // Projects the point onto the segment and clamps to its ends, giving round caps; a
         // zero-length line becomes a disc of radius half around its start.
         double t = length2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / length2 : 0;
         t = std::clamp(t, 0.0, 1.0);
         double qx = x0 + t * dx - px, qy = y0 + t * dy - py;
         return qx * qx + qy * qy <= half * half;
       });
}

std::string Canvas::png() const {
  return PngWriter::encode(width_, height_, pixels_);
}

// Writes a 44-byte header and then the samples, all little-endian; the RIFF size is the file size
// minus 8, e.g. 1000 samples give 2000 data bytes, RIFF size 2036 and a 2044-byte file.
std::string wavFile(const std::vector<std::int16_t>& samples, int sampleRate) {
  std::string out;
  auto u32 = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [&out](std::uint16_t v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
  };
  auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.append("RIFF");
  u32(36 + dataBytes);
  out.append("WAVEfmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(sampleRate));
  // Byte rate is the sample rate times 2 bytes (one 16-bit channel); block align 2 and 16 bits per
  // sample follow.
  u32(static_cast<std::uint32_t>(sampleRate) * 2);
  u16(2);
  u16(16);
  out.append("data");
  u32(dataBytes);
  for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace kavro::server

#pragma once

namespace kavro {

// A font of the system face: its size in points and whether it is bold.
struct Font {
  double size = 17;
  bool bold = false;

  static Font system(double size) { return {size, false}; }
  static Font boldSystem(double size) { return {size, true}; }
  friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace kavro

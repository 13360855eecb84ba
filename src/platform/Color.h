/*
 * Plain colour values, built through constexpr factories; equality compares all four doubles
 * exactly.
 */
#pragma once

namespace kavro {

// A colour with components from 0 to 1.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  // Divides each channel by 255.0 without clamping, so rgb255(255, 51, 0) gives components 1, 0.2
  // and 0.
  static constexpr Color rgb255(int r, int g, int b, double alpha = 1) {
    return {r / 255.0, g / 255.0, b / 255.0, alpha};
  }
  static constexpr Color white(double alpha = 1) { return {1, 1, 1, alpha}; }
  static constexpr Color black(double alpha = 1) { return {0, 0, 0, alpha}; }
  static constexpr Color gray(double level, double alpha = 1) {
    return {level, level, level, alpha};
  }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  Color withAlpha(double a) const { return {red, green, blue, a}; }

  friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace kavro

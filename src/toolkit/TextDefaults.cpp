/*
 * Estimates text size from UTF-8 lead bytes: a half font size per one- or two-byte character, a
 * full font size per longer one, wrapping before any character that would pass maxWidth.
 */
#include "toolkit/TextDefaults.h"

#include <algorithm>
#include <cmath>

namespace kavro {

Size EstimatingTextMeasurer::measure(std::string_view text, const Font& font, double maxWidth,
                                     int maxLines, double lineSpacing) const {
  double lineHeight = std::ceil(font.size * 1.2);
  double widest = 0, width = 0;
  int lines = 1;
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (text[i] == '\n') {
      widest = std::max(widest, width);
      width = 0;
      ++lines;
      ++i;
      continue;
    }
    double advance = length >= 3 ? font.size : font.size * 0.5;
    // At font size 10 and maxWidth 12, "abc" wraps before c: widest 10, two lines.
    if (maxWidth > 0 && width + advance > maxWidth && width > 0) {
      widest = std::max(widest, width);
      width = 0;
      ++lines;
    }
    width += advance;
    i += length;
  }
  widest = std::max(widest, width);
  // The cap shortens the height only.
  if (maxLines > 0) lines = std::min(lines, maxLines);
  return {std::ceil(widest), lines * lineHeight + (lines - 1) * lineSpacing};
}

}  // namespace kavro

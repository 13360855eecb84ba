#pragma once

#include <QFont>

#include "platform/TextMeasurer.h"
#include "qt/FontFactory.h"

namespace kavro {

// Measures text with Qt's text layout in the face the shell draws with (FontFactory).
//
// Sizes are in points of the 320-point screen, and a font of N points is measured at a
// pixel size of N (rounded to whole pixels); the canvas scales the whole screen, so the
// proportions hold at any scale. Lines break between words, and anywhere in a word too
// long for a line and between CJK characters, as the phone's labels do; a newline
// starts a new line. The height is the lines' heights plus `lineSpacing` between lines,
// for at most `maxLines` lines (0: all); the width is that of the widest of those lines.
// Both are rounded up to whole points. Empty text is one line high and 0 wide.
class QtTextMeasurer : public TextMeasurer {
 public:
  static constexpr const char* kFamily = FontFactory::kFamily;

  Size measure(std::string_view text, const Font& font, double maxWidth, int maxLines,
               double lineSpacing) const override;

  // The Qt font for one of ours, as the canvas draws it.
  static QFont qtFont(const Font& font) { return FontFactory::qtFont(font); }
};

}  // namespace kavro

#pragma once

#include <QFont>

#include "platform/Font.h"

namespace kavro {

// The one place where the shell turns our fonts into Qt's, so that text is measured in
// exactly the face and size it is drawn in.
//
// Text is set in the CJK face "WenQuanYi Micro Hei", or in the default face when the
// machine lacks it. A font of N points is N pixels at one pixel per point, rounded to
// whole pixels (at least one).
class FontFactory {
 public:
  static constexpr const char* kFamily = "WenQuanYi Micro Hei";

  // The Qt font for `font` drawn at `pixelsPerPoint` (the canvas's editors work in
  // pixels; the measurer and the renderer in points).
  static QFont qtFont(const Font& font, double pixelsPerPoint = 1);
};

}  // namespace kavro

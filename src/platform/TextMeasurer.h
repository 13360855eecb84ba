#pragma once

#include <string_view>

#include "platform/Font.h"
#include "platform/Geometry.h"

namespace kavro {

// Measures text the way the shell will draw it: words wrap at `maxWidth`, at most
// `maxLines` lines (0: no limit), with `lineSpacing` extra points between lines.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual Size measure(std::string_view text, const Font& font, double maxWidth, int maxLines,
                       double lineSpacing) const = 0;
};

}  // namespace kavro

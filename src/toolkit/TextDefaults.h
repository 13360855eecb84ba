#pragma once

#include <string>
#include <string_view>

#include "platform/Localizer.h"
#include "platform/TextMeasurer.h"

namespace kavro {

// The lookup an application uses until the shell installs one: shows every key as it is.
class KeyLocalizer : public Localizer {
 public:
  std::string localizedString(std::string_view key) const override { return std::string(key); }
};

// The measurer an application uses until the shell installs one: a deterministic estimate
// that wraps at spaces where it can, anywhere in CJK text. Every character is half the font
// size wide, CJK characters a whole font size, lines 1.2 font sizes high.
class EstimatingTextMeasurer : public TextMeasurer {
 public:
  Size measure(std::string_view text, const Font& font, double maxWidth, int maxLines,
               double lineSpacing) const override;
};

}  // namespace kavro

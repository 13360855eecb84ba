#include "toolkit/Label.h"

#include "platform/TextMeasurer.h"

namespace kavro {

Size Label::sizeThatFits(Size size) const {
  double maxWidth = numberOfLines_ == 1 ? 0 : size.width;
  return textMeasurer().measure(text_, font_, maxWidth, numberOfLines_, lineSpacing_);
}

}  // namespace kavro

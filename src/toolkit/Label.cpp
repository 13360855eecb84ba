/*
 * Sizes a label's text through a TextMeasurer: the application's when the label is in one, else a
 * shared estimating measurer.
 */
#include "toolkit/Label.h"

#include "toolkit/Application.h"
#include "toolkit/TextDefaults.h"

namespace kavro {

Size Label::sizeThatFits(Size size) const {
  if (const Application* app = application()) return sizeThatFits(size, app->textMeasurer());
  static const EstimatingTextMeasurer kEstimate;
  return sizeThatFits(size, kEstimate);
}

Size Label::sizeThatFits(Size size, const TextMeasurer& measurer) const {
  // A single-line label measures unwrapped (width 0); other line counts wrap at the given width.
  double maxWidth = numberOfLines_ == 1 ? 0 : size.width;
  return measurer.measure(text_, font_, maxWidth, numberOfLines_, lineSpacing_);
}

}  // namespace kavro

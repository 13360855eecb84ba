/*
 * Sizes the spinner by its style and keeps its hidden flag in step with whether it animates,
 * applying that rule again after each start, stop or change of hidesWhenStopped.
 */
#include "toolkit/ActivityIndicator.h"

namespace kavro {

Size ActivityIndicator::sizeForStyle(ActivityIndicatorStyle style) {
  return style == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style)
    : View(Rect({0, 0}, sizeForStyle(style))), style_(style) {
  setUserInteractionEnabled(false);
  // A new spinner is not animating, so with the default hidesWhenStopped it begins hidden.
  updateHidden();
}

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style, Point center)
    : ActivityIndicator(style) {
  setCenter(center);
}

void ActivityIndicator::setStyle(ActivityIndicatorStyle style) {
  style_ = style;
  Point keep = center();
  Size size = sizeForStyle(style);
  // Keeps the old centre: a centre of (100, 100) taking WhiteLarge's 37 points gives an origin of
  // (81.5, 81.5).
  setFrame({{keep.x - size.width / 2, keep.y - size.height / 2}, size});
}

Color ActivityIndicator::color() const {
  if (color_) return *color_;
  return style_ == ActivityIndicatorStyle::Gray ? Color::gray(0.5) : Color::white();
}

void ActivityIndicator::startAnimating() {
  animating_ = true;
  updateHidden();
}

void ActivityIndicator::stopAnimating() {
  animating_ = false;
  updateHidden();
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  updateHidden();
}

void ActivityIndicator::updateHidden() {
  if (hidesWhenStopped_) {
    setHidden(!animating_);
  } else if (!animating_) {
    // A spinner that stays when stopped shows its still wheel.
    setHidden(false);
  }
}

}  // namespace kavro

/*
 * Builds the slider from three image views and keeps their frames in step with the value and the
 * frame. The range, value and picture setters clamp and then lay the parts out again or restyle
 * them. The touch handlers turn the finger's position into a value through valueForX and report it
 * through on_value_changed. tracking_ is set only by touchesBegan on an enabled slider and cleared
 * by finishTracking, so moves, ends and cancels of a touch that did not begin that way are
 * ignored.
 */
#include "toolkit/Slider.h"

#include <algorithm>

#include "toolkit/Animation.h"
#include "toolkit/Application.h"
#include "toolkit/ImageView.h"

namespace kavro {

namespace {

// The plain look, for the parts that have no picture.
constexpr Color kMinimumTrackColor = Color::rgb255(0, 122, 255);
constexpr Color kMaximumTrackColor = Color::rgb255(183, 183, 183);
constexpr Color kThumbBorderColor = Color::rgb255(200, 200, 200);

}  // namespace

Slider::Slider() {
  build();
}

Slider::Slider(const Rect& frame) : Control(frame) {
  build();
}

// The three views must exist before updateAppearance and layoutParts dereference them.
void Slider::build() {
  minimumTrackView_ = add<ImageView>();
  maximumTrackView_ = add<ImageView>();
  thumbView_ = add<ImageView>();
  updateAppearance();
  layoutParts();
}

void Slider::setMinimumValue(double minimum) {
  minimum_ = minimum;
  // With the range 0..1, setMinimumValue(5) raises the maximum to 5 as well, and setValue then
  // clamps the value to 5.
  maximum_ = std::max(maximum_, minimum_);
  setValue(value_);
}

void Slider::setMaximumValue(double maximum) {
  maximum_ = maximum;
  minimum_ = std::min(minimum_, maximum_);
  setValue(value_);
}

void Slider::setValue(double value, Animated animated) {
  // Clamped here, so the value is within range before any layout, animated or not.
  value_ = std::clamp(value, minimum_, maximum_);
  Application* app = application();
  if (animated == Animated::Yes && app) {
    Animation::animate(app->mainLoop(), Animation::kMove, [this] { layoutParts(); });
  } else {
    // Without an application there is no main loop to animate on, so the thumb jumps.
    layoutParts();
  }
}

void Slider::setMinimumTrackImage(std::string name) {
  minimumTrackImage_ = std::move(name);
  updateAppearance();
}

void Slider::setMaximumTrackImage(std::string name) {
  maximumTrackImage_ = std::move(name);
  updateAppearance();
}

void Slider::setThumbImage(std::string name) {
  thumbImage_ = std::move(name);
  updateAppearance();
}

Rect Slider::thumbRect(double value) const {
  double span = maximum_ - minimum_;
  // An empty span (minimum equals maximum) puts the thumb at the left end.
  double fraction = span > 0 ? (std::clamp(value, minimum_, maximum_) - minimum_) / span : 0;
  // Example: width 230 gives travel 200, so a value of 0.25 in 0..1 puts the centre at 15 + 50 =
  // 65 and the rect's x at 50. A slider narrower than the thumb has no travel.
  double travel = std::max(0.0, frame().width() - kThumbWidth);
  double centerX = kThumbWidth / 2 + fraction * travel;
  return {centerX - kThumbWidth / 2, (frame().height() - kThumbWidth) / 2, kThumbWidth,
          kThumbWidth};
}

double Slider::valueForX(double x) const {
  double travel = frame().width() - kThumbWidth;
  if (travel <= 0) return minimum_;
  // The inverse of thumbRect: x = 65 on a 230-wide slider gives (65 - 15) / 200 = 0.25. Fingers
  // past either end give the extreme values.
  double fraction = std::clamp((x - kThumbWidth / 2) / travel, 0.0, 1.0);
  return minimum_ + fraction * (maximum_ - minimum_);
}

void Slider::frameDidChange() {
  layoutParts();
}

void Slider::layoutParts() {
  Rect thumb = thumbRect(value_);
  double width = frame().width();
  double trackY = (frame().height() - kTrackHeight) / 2;
  // The tracks meet under the thumb's centre, so the left track grows with the value.
  double split = thumb.midX();
  minimumTrackView_->setFrame({0, trackY, split, kTrackHeight});
  maximumTrackView_->setFrame({split, trackY, std::max(0.0, width - split), kTrackHeight});
  thumbView_->setFrame(thumb);
}

void Slider::updateAppearance() {
  auto show = [](ImageView& part, const std::string& image, Color plain) {
    part.setImageName(image);
    // A part with a picture gets no background colour, so the picture alone shows.
    part.setBackgroundColor(image.empty() ? std::optional<Color>(plain) : std::nullopt);
  };
  show(*minimumTrackView_, minimumTrackImage_, kMinimumTrackColor);
  show(*maximumTrackView_, maximumTrackImage_, kMaximumTrackColor);
  show(*thumbView_, thumbImage_, Color::white());
  bool plainThumb = thumbImage_.empty();
  // The plain thumb is a circle: a radius of half its 30-point width.
  thumbView_->setCornerRadius(plainThumb ? kThumbWidth / 2 : 0);
  thumbView_->setBorder(plainThumb ? std::optional<Color>(kThumbBorderColor) : std::nullopt,
                        plainThumb ? 0.5 : 0);
}

bool Slider::track(const Touch& touch) {
  double before = value_;
  setValue(valueForX(convertPointFrom(touch.location, nullptr).x));
  // False when the clamped value did not move, for instance when a finger beyond an end keeps
  // dragging.
  return value_ != before;
}

void Slider::finishTracking() {
  tracking_ = false;
  setHighlighted(false);
}

void Slider::reportChange() {
  if (!on_value_changed) return;
  // The copy keeps the function alive while it runs, even if the slider and its member are
  // destroyed.
  auto action = on_value_changed;  // the action may destroy the slider
  action();
}

void Slider::touchesBegan(const Touch& touch) {
  if (!isEnabled()) return;
  tracking_ = true;
  setHighlighted(true);
  // The value jumps to the finger at once, not only when it moves.
  if (track(touch) && continuous_) reportChange();
}

void Slider::touchesMoved(const Touch& touch) {
  if (!tracking_ || !isEnabled()) return;
  if (track(touch) && continuous_) reportChange();
}

void Slider::touchesEnded(const Touch& touch) {
  if (!tracking_) return;
  // Cleared before any early return, so a slider disabled mid-drag still loses its highlight.
  finishTracking();
  if (!isEnabled()) return;
  track(touch);
  // Reported even when the value did not change on this last move, so each lifted finger gives one
  // notice.
  reportChange();
}

void Slider::touchesCancelled(const Touch&) {
  if (!tracking_) return;
  finishTracking();
  // A cancel reports the value as it stands, without following the touch.
  if (isEnabled()) reportChange();
}

}  // namespace kavro

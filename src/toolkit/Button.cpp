/*
 * Keeps per-state titles, colours and images, falling back to the normal state, and turns a touch
 * that ends on or near an enabled button into a tap. The highlight follows the finger from
 * touchesBegan until touchesEnded or touchesCancelled.
 */
#include "toolkit/Button.h"

namespace kavro {

namespace {

// The state's own value, else the Normal one, else the fallback: with only a Normal title of "OK",
// title(Highlighted) returns "OK".
template <typename T, std::size_t N>
const T& pick(const std::array<std::optional<T>, N>& values, ControlState state,
              const T& fallback) {
  const auto& own = values[static_cast<std::size_t>(state)];
  if (own) return *own;
  const auto& normal = values[static_cast<std::size_t>(ControlState::Normal)];
  return normal ? *normal : fallback;
}

// A static empty string, so that getters return a reference that stays valid when nothing is set.
const std::string kNone;

}  // namespace

void Button::setAction(std::string_view actionName, std::function<void()> action) {
  on_tap = std::move(action);
  // An existing name is kept; only an unnamed button takes one derived from the action.
  if (name().empty()) setName(nameForAction(actionName));
}

void Button::setTitle(std::string title, ControlState state) {
  titles_[static_cast<std::size_t>(state)] = std::move(title);
}
void Button::setTitleColor(Color color, ControlState state) {
  titleColors_[static_cast<std::size_t>(state)] = color;
}
void Button::setImage(std::string name, ControlState state) {
  images_[static_cast<std::size_t>(state)] = std::move(name);
}
void Button::setBackgroundImage(std::string name, ControlState state) {
  backgrounds_[static_cast<std::size_t>(state)] = std::move(name);
}

const std::string& Button::title(ControlState state) const {
  return pick(titles_, state, kNone);
}
Color Button::titleColor(ControlState state) const {
  static const Color kWhite = Color::white();
  return pick(titleColors_, state, kWhite);
}
const std::string& Button::image(ControlState state) const {
  return pick(images_, state, kNone);
}
const std::string& Button::backgroundImage(ControlState state) const {
  return pick(backgrounds_, state, kNone);
}

void Button::sendTap() {
  if (!isEnabled()) return;
  if (on_tap) {
    auto action = on_tap;  // the action may destroy the button
    action();
  }
}

bool Button::touchIsNear(const Touch& touch) const {
  // As on the phone, a finger may stray a little outside and still count as inside.
  constexpr double kSlop = 30;
  Point p = convertPointFrom(touch.location, nullptr);
  // Bounds grown by 30 on each side: a 44-point-wide button still counts x from -30 to 74 in its
  // own coordinates.
  return bounds().insetBy(-kSlop, -kSlop).contains(p);
}

void Button::touchesBegan(const Touch&) {
  if (isEnabled()) setHighlighted(true);
}

void Button::touchesMoved(const Touch& touch) {
  if (isEnabled()) setHighlighted(touchIsNear(touch));
}

void Button::touchesEnded(const Touch& touch) {
  // Read before the highlight is cleared; a disabled button never taps.
  bool inside = isEnabled() && touchIsNear(touch);
  setHighlighted(false);
  if (inside) sendTap();
}

void Button::touchesCancelled(const Touch&) {
  setHighlighted(false);
}

}  // namespace kavro

/*
 * Keeps the view tree: each view owns its children through unique_ptr and points back to its
 * parent, and a subtree entering or leaving a window is notified top down. Setters for frame,
 * bounds origin, alpha, background and rotation record the value they replace while an animation
 * transaction is current; the presentation accessors interpolate from it to the model value by
 * elapsed time. Point conversion walks parent chains through each view's center, rotation, scale
 * and bounds origin, and hitTest uses it to find the frontmost interactive view.
 */
#include "toolkit/View.h"

#include <algorithm>
#include <cmath>

#include "toolkit/Animation.h"
#include "toolkit/GestureRecognizer.h"
#include "toolkit/Window.h"

namespace kavro {

namespace {

// t 0 gives from, t 1 gives to; t 0.25 between 0 and 8 gives 2.
double lerp(double from, double to, double t) {
  return from + (to - from) * t;
}

Point rotateAndScale(Point v, double radians, double scale) {
  double c = std::cos(radians), s = std::sin(radians);
  return {(v.x * c - v.y * s) * scale, (v.x * s + v.y * c) * scale};
}

}  // namespace

View::View() = default;

View::View(const Rect& frame) : frame_(frame) {}

View::~View() {
  // Children go first, while their parent pointer still points at a live view.
  while (!subviews_.empty()) {
    std::unique_ptr<View> child = std::move(subviews_.back());
    subviews_.pop_back();
    // Cleared so the child, destroyed when this pointer leaves scope, sees no parent.
    child->superview_ = nullptr;
  }
}

View::AnimationState* View::recordAnimation() {
  const Animation::Transaction* transaction = Animation::current();
  if (!transaction) return nullptr;
  // A transaction is known by its start and duration; a different one discards the earlier
  // from-values.
  if (!animation_ || animation_->start != transaction->start ||
      animation_->duration != transaction->duration) {
    animation_ = std::make_unique<AnimationState>();
    animation_->start = transaction->start;
    animation_->duration = transaction->duration;
  }
  return animation_.get();
}

void View::setFrame(const Rect& frame) {
  // Equal frames return early, so neither an animation record nor frameDidChange happens.
  if (frame == frame_) return;
  // Only the first change in a transaction records the old frame: setFrame(A) then setFrame(B) in
  // one animation goes from the original frame to B.
  if (AnimationState* a = recordAnimation(); a && !a->fromFrame) a->fromFrame = frame_;
  frame_ = frame;
  frameDidChange();
}

void View::setCenter(Point center) {
  // Keeps the size and moves the origin: a 100 by 40 view centred at (50,20) gets origin (0,0).
  setFrame({{center.x - frame_.size.width / 2, center.y - frame_.size.height / 2}, frame_.size});
}

void View::setBoundsOrigin(Point origin) {
  if (origin == boundsOrigin_) return;
  if (AnimationState* a = recordAnimation(); a && !a->fromBoundsOrigin)
    a->fromBoundsOrigin = boundsOrigin_;
  boundsOrigin_ = origin;
  boundsOriginDidChange();
}

void View::setAlpha(double alpha) {
  // Clamped, so 1.5 is stored as 1 and -0.2 as 0.
  alpha = std::clamp(alpha, 0.0, 1.0);
  if (alpha == alpha_) return;
  if (AnimationState* a = recordAnimation(); a && !a->fromAlpha) a->fromAlpha = alpha_;
  alpha_ = alpha;
}

void View::setBackgroundColor(std::optional<Color> color) {
  if (color == backgroundColor_) return;
  if (AnimationState* a = recordAnimation(); a && !a->fromBackground)
    a->fromBackground = backgroundColor_;
  backgroundColor_ = color;
}

void View::setRotation(double radians) {
  if (radians == rotation_) return;
  if (AnimationState* a = recordAnimation(); a && !a->fromRotation) a->fromRotation = rotation_;
  rotation_ = radians;
}

bool View::isShownInTree() const {
  for (const View* v = this; v; v = v->superview_) {
    // Alpha below 0.01 counts as invisible, the same cutoff hitTest uses.
    if (v->hidden_ || v->alpha_ < 0.01) return false;
  }
  return true;
}

View* View::insertSubview(std::unique_ptr<View> view, std::size_t index) {
  if (!view) return nullptr;
  if (view->superview_) {
    // A view has one parent: moving it keeps its ownership in the tree.
    auto owned = view->removeFromSuperview();
    (void)owned.release();  // same object as `view`
  }
  View* raw = view.get();
  raw->superview_ = this;
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), std::move(view));
  // Only a parent already in a window passes the move on, to the whole moved subtree.
  if (window()) raw->notifyMovedToWindow();
  return raw;
}

std::unique_ptr<View> View::removeFromSuperview() {
  if (!superview_) return nullptr;
  auto& siblings = superview_->subviews_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& v) { return v.get() == this; });
  if (it == siblings.end()) return nullptr;
  std::unique_ptr<View> self = std::move(*it);
  siblings.erase(it);
  // Read before superview_ is cleared, since window() finds the window by walking up through it.
  bool wasInWindow = window() != nullptr;
  superview_ = nullptr;
  if (wasInWindow) notifyMovedToWindow();
  return self;
}

// Each pass removes the last child and drops the returned pointer, destroying that child.
void View::removeAllSubviews() {
  while (!subviews_.empty()) subviews_.back()->removeFromSuperview();
}

// The end of subviews_ is the front, since hitTest tries children from the last one. Views that
// are not children are ignored.
void View::bringSubviewToFront(View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(),
                         [view](const auto& v) { return v.get() == view; });
  if (it == subviews_.end()) return;
  std::unique_ptr<View> owned = std::move(*it);
  subviews_.erase(it);
  subviews_.push_back(std::move(owned));
}

void View::sendSubviewToBack(View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(),
                         [view](const auto& v) { return v.get() == view; });
  if (it == subviews_.end()) return;
  std::unique_ptr<View> owned = std::move(*it);
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), std::move(owned));
}

bool View::isDescendantOf(const View* ancestor) const {
  for (const View* v = this; v; v = v->superview_) {
    if (v == ancestor) return true;
  }
  return false;
}

// Depth first, this view before its children, children in order; the first match wins.
View* View::viewWithTag(int tag) {
  if (tag_ == tag) return this;
  for (const auto& child : subviews_) {
    if (View* found = child->viewWithTag(tag)) return found;
  }
  return nullptr;
}

View* View::viewNamed(std::string_view name) {
  if (name_ == name) return this;
  for (const auto& child : subviews_) {
    if (View* found = child->viewNamed(name)) return found;
  }
  return nullptr;
}

// The root must be a Window; a tree rooted in any other view has no window and so no application.
Window* View::window() const {
  const View* v = this;
  while (v->superview_) v = v->superview_;
  return dynamic_cast<Window*>(const_cast<View*>(v));
}

Application* View::application() const {
  Window* w = window();
  return w ? w->application() : nullptr;
}

void View::notifyMovedToWindow() {
  didMoveToWindow();
  for (const auto& child : subviews_) child->notifyMovedToWindow();
}

// Measures p from the frame's center, undoes rotation and scale, then shifts by bounds origin and
// half the size. Example: frame (10,20,100,50), no rotation, scale 1, bounds origin (0,0): (10,20)
// becomes (0,0).
Point View::pointFromSuperview(Point p) const {
  Point fromCenter = p - frame_.center();
  // A zero scale is treated as 1 to avoid dividing by zero.
  Point local = rotateAndScale(fromCenter, -rotation_, 1 / (scale_ == 0 ? 1 : scale_));
  return {local.x + boundsOrigin_.x + frame_.size.width / 2,
          local.y + boundsOrigin_.y + frame_.size.height / 2};
}

Point View::pointToSuperview(Point p) const {
  Point fromCenter{p.x - boundsOrigin_.x - frame_.size.width / 2,
                   p.y - boundsOrigin_.y - frame_.size.height / 2};
  Point turned = rotateAndScale(fromCenter, rotation_, scale_);
  return turned + frame_.center();
}

Point View::convertPointTo(Point point, const View* other) const {
  // Up to the window, then down to the other view.
  Point p = point;
  // Stops at the root, whose own transform is never applied, so the result is in root coordinates;
  // a null other returns those.
  for (const View* v = this; v->superview_; v = v->superview_) p = v->pointToSuperview(p);
  return other ? other->convertPointFrom(p, nullptr) : p;
}

Point View::convertPointFrom(Point point, const View* other) const {
  Point p = other ? other->convertPointTo(point, nullptr) : point;
  std::vector<const View*> chain;
  for (const View* v = this; v->superview_; v = v->superview_) chain.push_back(v);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->pointFromSuperview(p);
  return p;
}

// Converts all four corners and returns their bounding box, so under rotation the result is larger
// than the rect.
Rect View::convertRectTo(const Rect& rect, const View* other) const {
  Point corners[4] = {rect.origin,
                      {rect.maxX(), rect.minY()},
                      {rect.minX(), rect.maxY()},
                      {rect.maxX(), rect.maxY()}};
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (Point c : corners) {
    Point p = convertPointTo(c, other);
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

bool View::pointInside(Point point) const {
  return bounds().contains(point);
}

View* View::hitTest(Point point) {
  if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_) return nullptr;
  if (!pointInside(point)) return nullptr;
  // Children are tried from the last, so the frontmost hit wins; a point outside this view's
  // bounds never reaches its children.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    View* child = it->get();
    if (View* hit = child->hitTest(child->pointFromSuperview(point))) return hit;
  }
  return this;
}

GestureRecognizer* View::addGestureRecognizer(std::unique_ptr<GestureRecognizer> recognizer) {
  GestureRecognizer* raw = recognizer.get();
  raw->view_ = this;
  recognizers_.push_back(std::move(recognizer));
  return raw;
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer) {
  auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                         [recognizer](const auto& r) { return r.get() == recognizer; });
  if (it != recognizers_.end()) recognizers_.erase(it);
}

void View::sizeToFit() {
  Size size = sizeThatFits(frame_.size);
  setFrame({frame_.origin, size});
}

double View::animationProgress(Date now) const {
  // No animation or a non-positive duration counts as finished. Example: duration 0.3 s with 0.15
  // s elapsed gives 0.5; later times clamp to 1.
  if (!animation_ || animation_->duration <= 0) return 1;
  double elapsed = std::chrono::duration<double>(now - animation_->start).count();
  return std::clamp(elapsed / animation_->duration, 0.0, 1.0);
}

Rect View::presentationFrame(Date now) const {
  if (!animation_ || !animation_->fromFrame) return frame_;
  double t = animationProgress(now);
  const Rect& f = *animation_->fromFrame;
  return {lerp(f.x(), frame_.x(), t), lerp(f.y(), frame_.y(), t),
          lerp(f.width(), frame_.width(), t), lerp(f.height(), frame_.height(), t)};
}

double View::presentationAlpha(Date now) const {
  if (!animation_ || !animation_->fromAlpha) return alpha_;
  return lerp(*animation_->fromAlpha, alpha_, animationProgress(now));
}

Point View::presentationBoundsOrigin(Date now) const {
  if (!animation_ || !animation_->fromBoundsOrigin) return boundsOrigin_;
  double t = animationProgress(now);
  return {lerp(animation_->fromBoundsOrigin->x, boundsOrigin_.x, t),
          lerp(animation_->fromBoundsOrigin->y, boundsOrigin_.y, t)};
}

double View::presentationRotation(Date now) const {
  if (!animation_ || !animation_->fromRotation) return rotation_;
  return lerp(*animation_->fromRotation, rotation_, animationProgress(now));
}

std::optional<Color> View::presentationBackgroundColor(Date now) const {
  if (!animation_ || !animation_->fromBackground) return backgroundColor_;
  double t = animationProgress(now);
  // A missing color on either side counts as clear, so fading from no background still yields a
  // color throughout.
  Color from = animation_->fromBackground->value_or(Color::clear());
  Color to = backgroundColor_.value_or(Color::clear());
  return Color{lerp(from.red, to.red, t), lerp(from.green, to.green, t),
               lerp(from.blue, to.blue, t), lerp(from.alpha, to.alpha, t)};
}

}  // namespace kavro

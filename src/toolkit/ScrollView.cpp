/*
 * Maps a scroll view's content offset onto its bounds origin and turns drags into scrolling. The
 * range runs from minus the top-left inset to the content size plus the bottom-right inset minus
 * the frame, never below the minimum. A drag goes through beginDrag, moveDrag and endDrag. Moves
 * follow the finger from the start offset. The end estimates a velocity, projects where the
 * content would stop and lets the delegate adjust that point, then animates there. Each origin
 * change reaches the delegate through boundsOriginDidChange.
 */
#include "toolkit/ScrollView.h"

#include <algorithm>
#include <chrono>

#include "toolkit/Animation.h"
#include "toolkit/Application.h"
#include "toolkit/WeakViewPtr.h"

namespace kavro {

void ScrollView::setContentSize(Size size) {
  contentSize_ = size;
}

Point ScrollView::minimumContentOffset() const {
  return {-inset_.left, -inset_.top};
}

Point ScrollView::maximumContentOffset() const {
  Point minimum = minimumContentOffset();
  // Content 400 high, a frame 300 high and a bottom inset of 20 give a maximum y of 120; content
  // that fits pins the maximum to the minimum.
  return {std::max(minimum.x, contentSize_.width + inset_.right - frame().width()),
          std::max(minimum.y, contentSize_.height + inset_.bottom - frame().height())};
}

Point ScrollView::clampedOffset(Point offset) const {
  Point lo = minimumContentOffset(), hi = maximumContentOffset();
  return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

bool ScrollView::canScrollVertically() const {
  // alwaysBounceVertical allows vertical drags even when the content fits; there is no horizontal
  // counterpart.
  return alwaysBounceVertical_ || maximumContentOffset().y > minimumContentOffset().y;
}

bool ScrollView::canScrollHorizontally() const {
  return maximumContentOffset().x > minimumContentOffset().x;
}

void ScrollView::setContentOffset(Point offset, Animated animated) {
  Application* app = application();
  if (animated == Animated::No || !app) {
    // With no application, the offset jumps.
    setBoundsOrigin(offset);
    return;
  }
  // The weak pointer skips the delegate call if the view is gone when the animation ends; the bool
  // is ignored.
  Animation::animate(
      app->mainLoop(), kScrollAnimation, [&] { setBoundsOrigin(offset); },
      [self = WeakViewPtr(this)](bool) {
        if (self && self->delegate_) self->delegate_->scrollViewDidEndScrollingAnimation(*self);
      });
}

void ScrollView::boundsOriginDidChange() {
  contentOffsetDidChange();
  if (delegate_) delegate_->scrollViewDidScroll(*this);
}

void ScrollView::scrollRectToVisible(const Rect& rect, Animated animated) {
  Point offset = contentOffset();
  // For a rect taller than the frame, the second vertical test overrides the first, so the rect's
  // bottom ends up visible.
  if (rect.minY() < offset.y) offset.y = rect.minY();
  if (rect.maxY() > offset.y + frame().height()) offset.y = rect.maxY() - frame().height();
  if (rect.minX() < offset.x) offset.x = rect.minX();
  if (rect.maxX() > offset.x + frame().width()) offset.x = rect.maxX() - frame().width();
  offset = clampedOffset(offset);
  // An unchanged offset neither scrolls nor tells the delegate.
  if (offset != contentOffset()) setContentOffset(offset, animated);
}

void ScrollView::beginDrag(Point location, Date when) {
  dragging_ = true;
  decelerating_ = false;
  dragStartLocation_ = location;
  dragStartOffset_ = contentOffset();
  lastLocation_ = previousLocation_ = location;
  lastTime_ = previousTime_ = when;
  // Clearing decelerating_ stops a running deceleration's completion from reporting an end.
  if (delegate_) delegate_->scrollViewWillBeginDragging(*this);
}

void ScrollView::moveDrag(Point location, Date when) {
  if (!dragging_) return;
  // Only the last two samples are kept; the velocity estimate uses them.
  previousLocation_ = lastLocation_;
  previousTime_ = lastTime_;
  lastLocation_ = location;
  lastTime_ = when;
  // The content follows the finger one to one, past the edges too when it bounces.
  Point offset = dragStartOffset_;
  if (canScrollHorizontally()) offset.x -= location.x - dragStartLocation_.x;
  if (canScrollVertically()) offset.y -= location.y - dragStartLocation_.y;
  // Without bounce the offset stops at the edges; with bounce, a drag can pull the content past
  // them.
  if (!bounces_) offset = clampedOffset(offset);
  setBoundsOrigin(offset);
}

void ScrollView::endDrag(Point location, Date when, std::optional<Point> velocity) {
  if (!dragging_) return;
  // The lift point is counted as a move, so the offset and the velocity include it.
  if (location != lastLocation_) moveDrag(location, when);
  if (!velocity) {
    // The velocity is in points per millisecond from the last two samples, against the finger's
    // motion. Samples 100 ms or more apart (a pause before lifting), or taken at the same time,
    // give zero.
    double ms = std::chrono::duration<double, std::milli>(lastTime_ - previousTime_).count();
    velocity = ms > 0 && ms < 100 ? Point{-(lastLocation_.x - previousLocation_.x) / ms,
                                          -(lastLocation_.y - previousLocation_.y) / ms}
                                  : Point{0, 0};
  }
  if (!canScrollHorizontally()) velocity->x = 0;
  if (!canScrollVertically()) velocity->y = 0;
  // Where the content comes to rest: projected by the velocity as the phone's normal
  // deceleration would take it, then brought back into the valid range.
  constexpr double kDecelerationFactor = 0.998 / (1 - 0.998);  // milliseconds
  Point target = clampedOffset({contentOffset().x + velocity->x * kDecelerationFactor,
                                contentOffset().y + velocity->y * kDecelerationFactor});
  // The delegate may move the resting point.
  if (delegate_) delegate_->scrollViewWillEndDragging(*this, *velocity, &target);
  dragging_ = false;
  // When no movement is needed (zero velocity, or already at an edge), there is no animation and
  // no deceleration is reported.
  bool decelerate = target != contentOffset();
  if (delegate_) delegate_->scrollViewDidEndDragging(*this, decelerate);
  if (!decelerate) return;
  decelerating_ = true;
  Application* app = application();
  if (!app) {
    setBoundsOrigin(target);
    decelerating_ = false;
    return;
  }
  Animation::animate(
      app->mainLoop(), kScrollAnimation, [&] { setBoundsOrigin(target); },
      [self = WeakViewPtr(this)](bool) {
        // A drag begun since then has cleared decelerating_, so this animation's end reports
        // nothing.
        if (!self || !self->decelerating_) return;
        self->decelerating_ = false;
        if (self->delegate_) self->delegate_->scrollViewDidEndDecelerating(*self);
      });
}

void ScrollView::setZoomScaleLimits(double minimum, double maximum) {
  minimumZoom_ = minimum;
  // max keeps the maximum at or above the minimum: (2, 1) becomes 2 to 2.
  maximumZoom_ = std::max(minimum, maximum);
}

void ScrollView::setZoomScale(double scale, Animated animated) {
  scale = std::clamp(scale, minimumZoom_, maximumZoom_);
  View* target = delegate_ ? delegate_->viewForZoomingInScrollView(*this) : nullptr;
  if (!target) return;
  // The base size is taken on the first zoom and reused, so later zooms scale from the unscaled
  // size rather than from a scaled frame.
  if (!zoomBaseSize_) zoomBaseSize_ = target->frame().size;
  Size base = *zoomBaseSize_;
  auto apply = [&] {
    zoom_ = scale;
    target->setScale(scale);
    // The scaled view keeps its top left at the content's origin.
    target->setFrame(
        {{base.width * scale / 2 - base.width / 2, base.height * scale / 2 - base.height / 2},
         base});
    setContentSize({base.width * scale, base.height * scale});
  };
  Application* app = application();
  if (animated == Animated::Yes && app) {
    Animation::animate(app->mainLoop(), kScrollAnimation, apply);
  } else {
    apply();
  }
  // The delegate is told at once, even when the zoom is animated.
  if (delegate_) delegate_->scrollViewDidZoom(*this);
}

}  // namespace kavro

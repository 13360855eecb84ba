#pragma once

#include <optional>

#include "toolkit/Animated.h"
#include "toolkit/View.h"

namespace kavro {

class ScrollView;

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// What a scroll view tells the screen that owns it. Every operation has an empty
// default, so a screen implements only what it needs.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  // On every change of the content offset.
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  // When the finger lifts: `velocity` in points per millisecond (positive when the
  // content moves up), and the offset where the scroll view will come to rest, which
  // the delegate may change.
  virtual void scrollViewWillEndDragging(ScrollView&, Point /*velocity*/,
                                         Point* /*targetContentOffset*/) {}
  virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
  virtual View* viewForZoomingInScrollView(ScrollView&) { return nullptr; }
  virtual void scrollViewDidZoom(ScrollView&) {}
};

// A view whose content is larger than itself and follows the finger. The content offset
// is the view's bounds origin. While the finger pulls past an edge the offset may leave
// the valid range (a negative y at the top); after release the view springs back to the
// nearest valid offset.
class ScrollView : public View {
 public:
  // How far a finger travels before a touch becomes a drag.
  static constexpr double kDragThreshold = 10;
  // How long a deceleration, a spring back or an animated scroll takes.
  static constexpr double kScrollAnimation = 0.3;

  using View::View;
  const char* className() const override { return "ScrollView"; }

  ScrollViewDelegate* delegate() const { return delegate_; }
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  Point contentOffset() const { return boundsOrigin(); }
  void setContentOffset(Point offset, Animated animated = Animated::No);
  EdgeInsets contentInset() const { return inset_; }
  void setContentInset(EdgeInsets inset) { inset_ = inset; }

  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  // Lets the content be pulled vertically even when it is shorter than the view.
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
  bool showsScrollIndicators() const { return showsIndicators_; }
  void setShowsScrollIndicators(bool shows) { showsIndicators_ = shows; }

  // The valid offsets.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  Point clampedOffset(Point offset) const;
  bool canScrollVertically() const;
  bool canScrollHorizontally() const;

  // Scrolls as little as needed to show `rect` (content coordinates).
  void scrollRectToVisible(const Rect& rect, Animated animated);

  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }

  // A drag, as the application's touch dispatch drives it (window coordinates).
  void beginDrag(Point location, Date when);
  void moveDrag(Point location, Date when);
  // `velocity` overrides the velocity measured from the last moves (points/ms).
  void endDrag(Point location, Date when, std::optional<Point> velocity = std::nullopt);
  // Ends a drag whose touch was cancelled: where the finger last was, with no velocity.
  void cancelDrag() { endDrag(lastLocation_, lastTime_, Point{0, 0}); }

  // Zooming the view the delegate names, about the content's top left.
  double minimumZoomScale() const { return minimumZoom_; }
  double maximumZoomScale() const { return maximumZoom_; }
  void setZoomScaleLimits(double minimum, double maximum);
  double zoomScale() const { return zoom_; }
  void setZoomScale(double scale, Animated animated = Animated::No);

 protected:
  void boundsOriginDidChange() override;
  // For subclasses that lay out content by offset (table views).
  virtual void contentOffsetDidChange() {}

 private:
  ScrollViewDelegate* delegate_ = nullptr;
  Size contentSize_;
  EdgeInsets inset_;
  bool scrollEnabled_ = true;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool showsIndicators_ = true;
  bool dragging_ = false;
  bool decelerating_ = false;
  Point dragStartLocation_;
  Point dragStartOffset_;
  Point lastLocation_, previousLocation_;
  Date lastTime_, previousTime_;
  double minimumZoom_ = 1;
  double maximumZoom_ = 1;
  double zoom_ = 1;
  std::optional<Size> zoomBaseSize_;
};

}  // namespace kavro

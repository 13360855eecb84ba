#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Color.h"
#include "platform/Date.h"
#include "platform/Geometry.h"

namespace kavro {

class Application;
class GestureRecognizer;
class Window;

// One finger on the screen. `location` is in window points.
struct Touch {
  Point location;
  Date timestamp;
};

// A rectangle of the screen with its subviews: the toolkit's basic building block.
//
// A parent owns its subviews: addSubview takes a std::unique_ptr and hands back a
// non-owning pointer the screen may keep for as long as the view stays in the tree.
// Geometry is in points: `frame` places the view in its parent's coordinates; the
// view's own coordinates start at `boundsOrigin` (a scroll view's content offset).
// A rotation or scale turns or scales the view about its centre.
class View {
 public:
  View();
  explicit View(const Rect& frame);
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // The toolkit class, as automation lists it ("View", "Label", "Button", ...).
  virtual const char* className() const { return "View"; }

  // --- Geometry ---
  const Rect& frame() const { return frame_; }
  void setFrame(const Rect& frame);
  Rect bounds() const { return {boundsOrigin_, frame_.size}; }
  Point boundsOrigin() const { return boundsOrigin_; }
  void setBoundsOrigin(Point origin);
  Point center() const { return frame_.center(); }
  void setCenter(Point center);

  // --- Appearance ---
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  // The identifier by which tests and the automation interface find the view.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> color);
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius) { cornerRadius_ = radius; }
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
  std::optional<Color> borderColor() const { return borderColor_; }
  double borderWidth() const { return borderWidth_; }
  void setBorder(std::optional<Color> color, double width) {
    borderColor_ = color;
    borderWidth_ = width;
  }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  // Radians, clockwise on screen, about the centre.
  double rotation() const { return rotation_; }
  void setRotation(double radians);
  // A uniform scale about the centre (zooming).
  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale; }
  // Whether the view and every ancestor are shown (not hidden, alpha of at least 0.01).
  bool isShownInTree() const;

  // --- Hierarchy ---
  View* superview() const { return superview_; }
  const std::vector<std::unique_ptr<View>>& subviews() const { return subviews_; }
  template <typename T>
  T* addSubview(std::unique_ptr<T> view) {
    T* raw = view.get();
    insertSubview(std::move(view), subviews_.size());
    return raw;
  }
  // Makes a view of type T from the arguments and adds it on top.
  template <typename T, typename... Args>
  T* add(Args&&... args) {
    return addSubview(std::make_unique<T>(std::forward<Args>(args)...));
  }
  View* insertSubview(std::unique_ptr<View> view, std::size_t index);
  // Takes the view out of its parent and hands back its ownership (nothing when it has
  // no parent; a window's root views are removed through their owners).
  std::unique_ptr<View> removeFromSuperview();
  void removeAllSubviews();
  void bringSubviewToFront(View* view);
  void sendSubviewToBack(View* view);
  bool isDescendantOf(const View* ancestor) const;

  // The first view with `tag`, depth first, this view first.
  View* viewWithTag(int tag);
  template <typename T>
  T* viewWithTagAs(int tag) {
    return dynamic_cast<T*>(viewWithTag(tag));
  }
  // The first view named `name`, depth first, this view first.
  View* viewNamed(std::string_view name);
  template <typename T>
  T* viewNamedAs(std::string_view name) {
    return dynamic_cast<T*>(viewNamed(name));
  }

  Window* window() const;
  Application* application() const;

  // A token that expires when the view is destroyed, for work on the main loop that may
  // outlive it.
  std::weak_ptr<void> lifetime() const {
    if (!lifetime_) lifetime_ = std::make_shared<char>(0);
    return lifetime_;
  }

  // --- Coordinates ---
  // Converts between this view's coordinates and another view's; nullptr stands for
  // the window.
  Point convertPointTo(Point point, const View* other) const;
  Point convertPointFrom(Point point, const View* other) const;
  Rect convertRectTo(const Rect& rect, const View* other) const;
  // A point of the parent's coordinates in this view's coordinates, and back.
  Point pointFromSuperview(Point point) const;
  Point pointToSuperview(Point point) const;

  // --- Touches ---
  // The deepest shown, interactive view at `point` (own coordinates); the front-most
  // subview wins. Hidden views, views with alpha below 0.01 and views with interaction
  // off are skipped together with their subviews.
  virtual View* hitTest(Point point);
  virtual bool pointInside(Point point) const;
  virtual void touchesBegan(const Touch&) {}
  virtual void touchesMoved(const Touch&) {}
  virtual void touchesEnded(const Touch&) {}
  virtual void touchesCancelled(const Touch&) {}

  // A control that keeps its touches: tap recognizers of its ancestors do not see them
  // (a button inside a tappable row is pressed, the row is not tapped).
  virtual bool keepsTouchesFromAncestors() const { return false; }
  // A view that follows a dragging finger itself (a slider), so no scroll view around it
  // takes the drag over.
  virtual bool claimsDrags() const { return false; }

  virtual GestureRecognizer* addGestureRecognizer(std::unique_ptr<GestureRecognizer> recognizer);
  virtual void removeGestureRecognizer(GestureRecognizer* recognizer);
  const std::vector<std::unique_ptr<GestureRecognizer>>& gestureRecognizers() const {
    return recognizers_;
  }

  // --- Size ---
  virtual Size sizeThatFits(Size size) const { return frame_.size.width > 0 ? frame_.size : size; }
  void sizeToFit();

  // --- Animation ---
  // Where an animated change came from, for the shell to draw the values in between.
  struct AnimationState {
    Date start;
    double duration = 0;
    std::optional<Rect> fromFrame;
    std::optional<double> fromAlpha;
    std::optional<std::optional<Color>> fromBackground;
    std::optional<double> fromRotation;
    std::optional<Point> fromBoundsOrigin;
  };
  const AnimationState* animationState() const { return animation_.get(); }
  // The progress of the running animation at `now` (1 when none runs).
  double animationProgress(Date now) const;
  Rect presentationFrame(Date now) const;
  double presentationAlpha(Date now) const;
  Point presentationBoundsOrigin(Date now) const;
  double presentationRotation(Date now) const;
  std::optional<Color> presentationBackgroundColor(Date now) const;

 protected:
  virtual void didMoveToWindow() {}
  virtual void boundsOriginDidChange() {}
  virtual void frameDidChange() {}

 private:
  AnimationState* recordAnimation();
  void notifyMovedToWindow();

  Rect frame_;
  Point boundsOrigin_;
  int tag_ = 0;
  std::string name_;
  bool hidden_ = false;
  double alpha_ = 1;
  std::optional<Color> backgroundColor_;
  double cornerRadius_ = 0;
  bool clipsToBounds_ = false;
  std::optional<Color> borderColor_;
  double borderWidth_ = 0;
  bool userInteractionEnabled_ = true;
  double rotation_ = 0;
  double scale_ = 1;
  View* superview_ = nullptr;
  std::vector<std::unique_ptr<View>> subviews_;
  std::vector<std::unique_ptr<GestureRecognizer>> recognizers_;
  std::unique_ptr<AnimationState> animation_;
  mutable std::shared_ptr<char> lifetime_;

  friend class Window;
};

}  // namespace kavro

#pragma once

#include <optional>

#include "toolkit/View.h"

namespace kavro {

enum class ActivityIndicatorStyle { White, Gray, WhiteLarge };

// The spinning wheel that tells the student something is under way. The shell spins it
// while isAnimating() is true. With hidesWhenStopped (the default) it is hidden while
// stopped and shown while spinning, so a screen only starts and stops it.
//
// It takes no touches: a tap on a spinner goes to the view beneath it.
class ActivityIndicator : public View {
 public:
  // 20 x 20 points for the small styles, 37 x 37 for the large one.
  static Size sizeForStyle(ActivityIndicatorStyle style);

  explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
  // Sized by the style, centred on `center`.
  ActivityIndicator(ActivityIndicatorStyle style, Point center);
  const char* className() const override { return "ActivityIndicator"; }

  ActivityIndicatorStyle style() const { return style_; }
  // Keeps the centre and takes the style's size.
  void setStyle(ActivityIndicatorStyle style);
  // The colour of the wheel: the one set, else white or grey after the style.
  Color color() const;
  void setColor(std::optional<Color> color) { color_ = color; }

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);

  Size sizeThatFits(Size) const override { return sizeForStyle(style_); }

 private:
  void updateHidden();

  ActivityIndicatorStyle style_;
  std::optional<Color> color_;
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
};

}  // namespace kavro

#pragma once

#include <functional>
#include <string>

#include "toolkit/Animated.h"
#include "toolkit/Control.h"

namespace kavro {

class ImageView;

// A thumb on a horizontal track that the student slides between a minimum and a maximum.
//
// The thumb is kThumbWidth points wide and its centre travels from kThumbWidth / 2 to
// width - kThumbWidth / 2, so the ends of the track are the extreme values. A finger
// on the thumb, or anywhere on the track, puts the value where it is along the track
// and drags it from there; it may leave the slider and still move it. The slider keeps
// the drag to itself (no scroll view around it takes it over) and its touches from
// the gesture recognizers of its ancestors.
//
// on_value_changed is told once when the finger lifts, inside or outside the slider
// (or when the touch is cancelled), and, while `continuous` is true, also at each move
// that changes the value. Setting the value from the program tells nobody. A disabled
// slider ignores touches.
//
// The track and the thumb are image views of the slider: the part of the track left of
// the thumb (minimumTrackImage), the part right of it (maximumTrackImage) and the thumb
// (thumbImage). Without a picture a part shows a plain colour.
class Slider : public Control {
 public:
  static constexpr double kThumbWidth = 30;
  static constexpr double kTrackHeight = 4;

  Slider();
  explicit Slider(const Rect& frame);
  const char* className() const override { return "Slider"; }

  // Told as described above; it may destroy the slider.
  std::function<void()> on_value_changed;

  double minimumValue() const { return minimum_; }
  double maximumValue() const { return maximum_; }
  // Each keeps minimum <= maximum (moving the other end if needed) and the value
  // within them.
  void setMinimumValue(double minimum);
  void setMaximumValue(double maximum);
  double value() const { return value_; }
  // Clamped to the range. Animated, the thumb glides to its place.
  void setValue(double value, Animated animated = Animated::No);

  bool isContinuous() const { return continuous_; }
  void setContinuous(bool continuous) { continuous_ = continuous; }

  // Picture names; empty for the plain look.
  const std::string& minimumTrackImage() const { return minimumTrackImage_; }
  void setMinimumTrackImage(std::string name);
  const std::string& maximumTrackImage() const { return maximumTrackImage_; }
  void setMaximumTrackImage(std::string name);
  const std::string& thumbImage() const { return thumbImage_; }
  void setThumbImage(std::string name);

  // Where the thumb stands for `value`, in the slider's coordinates.
  Rect thumbRect(double value) const;
  // The value a finger at `x` (slider coordinates) puts the slider to.
  double valueForX(double x) const;

  const ImageView& minimumTrackView() const { return *minimumTrackView_; }
  const ImageView& maximumTrackView() const { return *maximumTrackView_; }
  const ImageView& thumbView() const { return *thumbView_; }

  bool claimsDrags() const override { return true; }
  bool keepsTouchesFromAncestors() const override { return true; }
  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;

 protected:
  void frameDidChange() override;

 private:
  void build();
  void layoutParts();
  void updateAppearance();
  // Follows the finger; true when the value changed.
  bool track(const Touch& touch);
  void finishTracking();
  void reportChange();

  double minimum_ = 0;
  double maximum_ = 1;
  double value_ = 0;
  bool continuous_ = false;
  bool tracking_ = false;
  std::string minimumTrackImage_;
  std::string maximumTrackImage_;
  std::string thumbImage_;
  ImageView* minimumTrackView_ = nullptr;
  ImageView* maximumTrackView_ = nullptr;
  ImageView* thumbView_ = nullptr;
};

}  // namespace kavro

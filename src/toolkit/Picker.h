#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/Animated.h"
#include "toolkit/View.h"

namespace kavro {

class Label;

// A wheel of one column: the rows' titles stacked kRowHeight points apart, the selected
// row in the middle of the view.
//
// The student turns it by dragging vertically, one row per kRowHeight points the finger
// travels (up for the rows below), or by tapping a row above or below the selected one.
// on_select is told when the finger lifts (or the touch is cancelled) on a selection
// other than the one the touch began with; a selection the program makes tells nobody.
// The picker keeps its drags and its touches to itself.
//
// With no rows, selectedRow() is -1.
class Picker : public View {
 public:
  static constexpr double kRowHeight = 32;
  // A finger that travels no farther than this taps instead of dragging.
  static constexpr double kTapMovement = 10;

  Picker();
  explicit Picker(const Rect& frame);
  const char* className() const override { return "Picker"; }

  // Told with the row the student chose; it may destroy the picker.
  std::function<void(int row)> on_select;

  const std::vector<std::string>& titles() const { return titles_; }
  // Replaces the rows. The selected index stays where it was, kept within the new rows
  // (the first row when there were none before).
  void setTitles(std::vector<std::string> titles);
  int numberOfRows() const { return static_cast<int>(titles_.size()); }

  int selectedRow() const { return selectedRow_; }
  // A row outside the rows is ignored. Animated, the wheel turns to it.
  void selectRow(int row, Animated animated = Animated::No);

  // The row whose slot holds `y` (picker coordinates), whether or not such a row exists.
  int rowAtY(double y) const;
  // Where `row` stands while the wheel rests on the selected row.
  Rect rectForRow(int row) const;
  // The label that shows `row`.
  const Label* rowLabel(int row) const;

  bool claimsDrags() const override { return true; }
  bool keepsTouchesFromAncestors() const override { return true; }
  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;

 protected:
  void frameDidChange() override;

 private:
  void layoutRows();
  void showRow(int row, Animated animated);
  // The selection a drag from the touch's start to `location` (window points) makes.
  int rowForDragTo(Point location) const;
  void finishTouch(int row);

  std::vector<std::string> titles_;
  std::vector<Label*> labels_;
  int selectedRow_ = -1;
  bool tracking_ = false;
  Point touchStart_;
  int rowAtTouchStart_ = -1;
};

}  // namespace kavro

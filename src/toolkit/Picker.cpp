/*
 * Places one label per title in a column centred on the selected row, and turns drags and taps
 * into a new selection. Each selection change goes through showRow, which stores the row and lays
 * the labels out again, animated or not. A touch records its start point and the row it began on.
 * Move and end derive the row from the travel, and finishTouch reports only a row that differs
 * from the starting one.
 */
#include "toolkit/Picker.h"

#include <algorithm>
#include <cmath>

#include "toolkit/Animation.h"
#include "toolkit/Application.h"
#include "toolkit/Label.h"

namespace kavro {

Picker::Picker() {
  // Clipping hides the rows that stand above and below the frame.
  setClipsToBounds(true);
}

Picker::Picker(const Rect& frame) : View(frame) {
  setClipsToBounds(true);
}

void Picker::setTitles(std::vector<std::string> titles) {
  // Labels are removed from the view before the list that points to them is cleared.
  for (Label* label : labels_) label->removeFromSuperview();
  labels_.clear();
  titles_ = std::move(titles);
  for (const std::string& title : titles_) {
    auto* label = add<Label>();
    label->setText(title);
    label->setFont(Font::system(20));
    label->setAlignment(TextAlignment::Center);
    labels_.push_back(label);
  }
  int rows = numberOfRows();
  // A selection of -1 (no rows before) clamps to 0, row 5 among 3 new rows becomes 2, and no rows
  // gives -1.
  selectedRow_ = rows == 0 ? -1 : std::clamp(selectedRow_, 0, rows - 1);
  layoutRows();
}

void Picker::selectRow(int row, Animated animated) {
  if (row < 0 || row >= numberOfRows()) return;
  showRow(row, animated);
}

void Picker::showRow(int row, Animated animated) {
  selectedRow_ = row;
  Application* app = application();
  if (animated == Animated::Yes && app) {
    // The layout runs inside the animation so the labels slide; with no application, they jump.
    Animation::animate(app->mainLoop(), Animation::kMove, [this] { layoutRows(); });
  } else {
    layoutRows();
  }
}

Rect Picker::rectForRow(int row) const {
  // In a 100-point-high frame with row 2 selected, row 2 starts at y 34 and row 3 at 66.
  double y = frame().height() / 2 - kRowHeight / 2 + (row - selectedRow_) * kRowHeight;
  return {0, y, frame().width(), kRowHeight};
}

int Picker::rowAtY(double y) const {
  // floor keeps a y above row 0 negative instead of truncating it to row 0.
  double firstTop = rectForRow(0).minY();
  return static_cast<int>(std::floor((y - firstTop) / kRowHeight));
}

const Label* Picker::rowLabel(int row) const {
  if (row < 0 || row >= numberOfRows()) return nullptr;
  return labels_[static_cast<std::size_t>(row)];
}

void Picker::frameDidChange() {
  layoutRows();
}

void Picker::layoutRows() {
  for (std::size_t i = 0; i < labels_.size(); ++i)
    labels_[i]->setFrame(rectForRow(static_cast<int>(i)));
}

int Picker::rowForDragTo(Point location) const {
  if (titles_.empty()) return -1;
  // Each whole row height travelled turns the wheel by one row; a finger moving up
  // brings the rows below into the middle.
  int steps = static_cast<int>((touchStart_.y - location.y) / kRowHeight);
  return std::clamp(rowAtTouchStart_ + steps, 0, numberOfRows() - 1);
}

void Picker::touchesBegan(const Touch& touch) {
  tracking_ = true;
  touchStart_ = touch.location;
  // The starting row lets finishTouch tell whether the selection really changed.
  rowAtTouchStart_ = selectedRow_;
}

void Picker::touchesMoved(const Touch& touch) {
  if (!tracking_ || titles_.empty()) return;
  showRow(rowForDragTo(touch.location), Animated::No);
}

void Picker::touchesEnded(const Touch& touch) {
  if (!tracking_) return;
  tracking_ = false;
  if (titles_.empty()) return;
  Point travel = touch.location - touchStart_;
  if (std::hypot(travel.x, travel.y) <= kTapMovement) {
    // A tap: the wheel turns to the row tapped, if there is one.
    int row = rowAtY(convertPointFrom(touch.location, nullptr).y);
    if (row >= 0 && row < numberOfRows()) showRow(row, Animated::Yes);
  } else {
    showRow(rowForDragTo(touch.location), Animated::No);
  }
  finishTouch(selectedRow_);
}

void Picker::touchesCancelled(const Touch&) {
  if (!tracking_) return;
  tracking_ = false;
  // Moves before the cancel may already have changed the selection, so it is reported as well.
  finishTouch(selectedRow_);
}

void Picker::finishTouch(int row) {
  if (row == rowAtTouchStart_ || !on_select) return;
  // The copy keeps the callable alive if the listener destroys the picker and its on_select.
  auto select = on_select;  // the listener may destroy the picker
  select(row);
}

}  // namespace kavro

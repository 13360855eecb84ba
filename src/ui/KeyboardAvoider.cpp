/*
 * Implements the keyboard steps laid out for the class. keyboardWillShow records the keyboard's
 * top edge, waits out changes in the keyboard's height, then scrolls by the computed delta.
 * scrollBack undoes that delta later, using whatever delta the last notice left behind.
 */
#include "ui/KeyboardAvoider.h"

#include <cmath>

namespace kavro {

void KeyboardAvoider::keyboardWillShow(Rect keyboardFrame, ScrollView& scrollView,
                                       const View* editing) {
  // The edge is floored, so a keyboard top of 315.6 counts as 315 both in the edge comparison and
  // in the delta.
  const int bound = static_cast<int>(std::floor(keyboardFrame.y()));
  if (firstKeyboard_) {
    lastKeyboardBound_ = bound;
    firstKeyboard_ = false;
  }
  if (!editing) return;
  if (lastKeyboardBound_ != bound) {
    lastKeyboardBound_ = bound;
    return;
  }
  const double offset = scrollView.contentOffset().y;
  delta_ = static_cast<int>(editing->frame().y() - offset) - bound + rule_.allowance;
  if (delta_ >= 0) scrollView.setContentOffset({0, offset + delta_}, Animated::Yes);
}

void KeyboardAvoider::scrollBack(ScrollView& scrollView) {
  const double offset = scrollView.contentOffset().y;
  // With WithinOffset, a delta of 80 at offset 60 stays put, so scrolling back never takes the
  // offset below 0.
  const bool withinReach = rule_.scrollBack == ScrollBack::Always || delta_ <= offset;
  if (delta_ >= 1 && withinReach) scrollView.setContentOffset({0, offset - delta_}, Animated::Yes);
  // The delta is forgotten even when no scroll happened.
  if (rule_.afterScrollBack == AfterScrollBack::ForgetDelta) delta_ = 0;
}

}  // namespace kavro

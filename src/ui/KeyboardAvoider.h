#pragma once

#include "platform/Geometry.h"
#include "toolkit/ScrollView.h"
#include "toolkit/View.h"

namespace kavro {

// Keeps the input being edited clear of the phone keyboard by scrolling the scrolling view
// that holds it, and scrolls back when editing ends. A screen owns one, tells it of every
// keyboard-will-show notice while it is on screen, and resets it when its inputs are built
// afresh (a new page, a new appearance).
//
// On a notice with the keyboard's top edge K (whole points):
// 1. The first notice after a reset records K as the last edge.
// 2. With no input being edited inside the scrolling view nothing else happens.
// 3. When K differs from the last edge, K is recorded and nothing moves: the keyboard is
//    changing its height, and its next notice decides.
// 4. Otherwise delta = (input top - scroll offset) - K + allowance, and a delta of 0 or
//    more scrolls the view that far further down, animated.
// When editing ends, scrollBack() returns a delta of at least 1 the way the rule says.
//
// The live question page allows 228 points and scrolls back only within the offset, then
// forgets the delta; the registration form allows 292 - 124 = 168 and always scrolls back.
class KeyboardAvoider {
 public:
  // Whether scrolling back is limited to a delta no greater than the current offset.
  enum class ScrollBack { WithinOffset, Always };
  // What the delta is after scrolling back.
  enum class AfterScrollBack { ForgetDelta, KeepDelta };

  struct Rule {
    // How far below the keyboard's top edge an input's top may sit before the view scrolls
    // (the constant of the delta formula).
    int allowance = 0;
    ScrollBack scrollBack = ScrollBack::WithinOffset;
    AfterScrollBack afterScrollBack = AfterScrollBack::ForgetDelta;
  };

  explicit KeyboardAvoider(Rule rule) : rule_(rule) {}

  // The next notice is the first again.
  void reset() { firstKeyboard_ = true; }

  // A keyboard-will-show notice. `editing` is the input being edited when it is a direct
  // child of `scrollView` (its frame in the content's coordinates), else nullptr.
  void keyboardWillShow(Rect keyboardFrame, ScrollView& scrollView, const View* editing);
  // Editing ended: scrolls back what the last notice moved.
  void scrollBack(ScrollView& scrollView);

  bool firstKeyboard() const { return firstKeyboard_; }
  int lastKeyboardBound() const { return lastKeyboardBound_; }
  int delta() const { return delta_; }

 private:
  Rule rule_;
  bool firstKeyboard_ = true;
  int lastKeyboardBound_ = 0;
  int delta_ = 0;
};

}  // namespace kavro

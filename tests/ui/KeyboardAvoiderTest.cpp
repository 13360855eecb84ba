/*
 * Checks KeyboardAvoider on a scroll view holding one input: keyboardWillShow compares the input's
 * visible top with the keyboard's top edge, keeps the result as delta and scrolls by it, and
 * scrollBack later undoes that as the Rule's ScrollBack and AfterScrollBack choices say. Tests
 * call keyboardWillShow, then scrollBack, then reset, and read firstKeyboard, lastKeyboardBound
 * and delta in between.
 */
#include "ui/KeyboardAvoider.h"

#include <gtest/gtest.h>

#include <optional>

namespace kavro {
namespace {

using Rule = KeyboardAvoider::Rule;
using ScrollBack = KeyboardAvoider::ScrollBack;
using AfterScrollBack = KeyboardAvoider::AfterScrollBack;

// The live question page and the registration form (292 - 124 = 168, always back, the
// delta kept).
constexpr Rule kPageRule{228, ScrollBack::WithinOffset, AfterScrollBack::ForgetDelta};
constexpr Rule kFormRule{168, ScrollBack::Always, AfterScrollBack::KeepDelta};

// A keyboard whose top edge is at `top`.
Rect keyboardAt(double top) {
  return Rect(0, top, 320, 568 - top);
}

struct Form {
  // 3000 points of content let offsets of several hundred stay in range; the input's top is in
  // content coordinates.
  ScrollView scroll{Rect(0, 64, 320, 455)};
  View* input = nullptr;

  Form(double inputTop, double offset) {
    scroll.setContentSize({320, 3000});
    input = scroll.add<View>(Rect(20, inputTop, 280, 40));
    scroll.setContentOffset({0, offset});
  }
};

TEST(KeyboardAvoiderTest, ScrollsTheEditedInputByTheDeltaOfItsRule) {
  struct Case {
    const char* name;
    Rule rule;
    double inputTop;
    double offset;
    double keyboardTop;
    int delta;
    double offsetAfter;
  };
  // Delta is the input's top less the offset, less the keyboard top cut to an int, plus the rule's
  // first number, truncated: 400 - 0 - 352 + 228 = 276, 300 - 50 - 352 + 168 = 66, and 400.7 - 0.5
  // - 352 + 228 = 276.2 kept as 276. Only a positive delta moves the offset, so -24 and 0 leave it
  // at 0, while 276 from 0.5 gives 276.5.
  const Case cases[] = {
      {"page, deep input", kPageRule, 400, 0, 352, 276, 276},
      {"page, input just clear", kPageRule, 124, 0, 352, 0, 0},
      {"page, input well above", kPageRule, 100, 0, 352, -24, 0},
      {"page, scrolled already", kPageRule, 900, 500, 352, 276, 776},
      {"page, fractions truncated", kPageRule, 400.7, 0.5, 352.9, 276, 276.5},
      {"form", kFormRule, 200, 0, 352, 16, 16},
      {"form, scrolled", kFormRule, 300, 50, 352, 66, 116},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form form(c.inputTop, c.offset);
    KeyboardAvoider avoider(c.rule);
    EXPECT_TRUE(avoider.firstKeyboard());
    avoider.keyboardWillShow(keyboardAt(c.keyboardTop), form.scroll, form.input);
    EXPECT_FALSE(avoider.firstKeyboard());
    EXPECT_EQ(avoider.lastKeyboardBound(), static_cast<int>(c.keyboardTop));
    EXPECT_EQ(avoider.delta(), c.delta);
    EXPECT_DOUBLE_EQ(form.scroll.contentOffset().y, c.offsetAfter);
  }
}

TEST(KeyboardAvoiderTest, AKeyboardOfAnotherHeightOnlyRecordsItsEdge) {
  Form form(400, 0);
  KeyboardAvoider avoider(kPageRule);
  // Nothing is being edited: the first edge is recorded all the same.
  avoider.keyboardWillShow(keyboardAt(352), form.scroll, nullptr);
  EXPECT_EQ(avoider.lastKeyboardBound(), 352);
  EXPECT_EQ(form.scroll.contentOffset().y, 0);

  // A taller keyboard (another input method): recorded, nothing moves until it shows again.
  avoider.keyboardWillShow(keyboardAt(316), form.scroll, form.input);
  EXPECT_EQ(avoider.lastKeyboardBound(), 316);
  EXPECT_EQ(avoider.delta(), 0);
  EXPECT_EQ(form.scroll.contentOffset().y, 0);
  avoider.keyboardWillShow(keyboardAt(316), form.scroll, form.input);
  EXPECT_EQ(avoider.delta(), 400 - 316 + 228);
  EXPECT_EQ(form.scroll.contentOffset().y, 312);

  // After a reset the next edge counts as the first again, so it moves the input at once.
  avoider.scrollBack(form.scroll);
  avoider.reset();
  // reset makes this edge the first again, so 352 moves the input at once even though it differs
  // from the stored 316.
  avoider.keyboardWillShow(keyboardAt(352), form.scroll, form.input);
  EXPECT_EQ(avoider.delta(), 276);
}

TEST(KeyboardAvoiderTest, ScrollingBackFollowsTheRule) {
  struct Case {
    const char* name;
    Rule rule;
    std::optional<double> offsetBeforeBack;  // the student scrolled meanwhile
    double offsetAfter;
    int deltaAfter;
  };
  // Each case starts from delta 276 (page) or 400 - 352 + 168 = 216 (form). WithinOffset leaves an
  // offset of 100, below the delta, where it is; Always subtracts anyway, down to 100 - 216 =
  // -116. ForgetDelta zeroes the delta afterwards, KeepDelta keeps it.
  const Case cases[] = {
      {"page", kPageRule, std::nullopt, 0, 0},
      {"page, scrolled up past the delta: stays", kPageRule, 100, 100, 0},
      {"form", kFormRule, std::nullopt, 0, 216},
      {"form, scrolled up past the delta: back all the same", kFormRule, 100, 100 - 216, 216},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form form(400, 0);
    KeyboardAvoider avoider(c.rule);
    avoider.keyboardWillShow(keyboardAt(352), form.scroll, form.input);
    ASSERT_GT(avoider.delta(), 0);
    if (c.offsetBeforeBack) form.scroll.setContentOffset({0, *c.offsetBeforeBack});
    avoider.scrollBack(form.scroll);
    EXPECT_DOUBLE_EQ(form.scroll.contentOffset().y, c.offsetAfter);
    EXPECT_EQ(avoider.delta(), c.deltaAfter);
  }
  // A delta that is not positive never scrolls back.
  Form form(100, 40);
  KeyboardAvoider avoider(kFormRule);
  avoider.keyboardWillShow(keyboardAt(352), form.scroll, form.input);
  EXPECT_LT(avoider.delta(), 1);
  const double offset = form.scroll.contentOffset().y;
  avoider.scrollBack(form.scroll);
  EXPECT_DOUBLE_EQ(form.scroll.contentOffset().y, offset);
}

}  // namespace
}  // namespace kavro

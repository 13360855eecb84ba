/*
 * Tests the activity indicator: whether it is hidden follows its animating state only while
 * hides-when-stopped is on, its style sets both a fixed square size around the given centre and a
 * colour, and a spinner placed over a button still lets a tap reach the button.
 */
#include <gtest/gtest.h>

#include "support/ToolkitFixture.h"
#include "toolkit/ActivityIndicator.h"
#include "toolkit/Button.h"

namespace kavro {
namespace {

TEST(ActivityIndicatorTest, HiddenWhileStoppedUnlessToldToStay) {
  ActivityIndicator spinner(ActivityIndicatorStyle::Gray);
  EXPECT_TRUE(spinner.isHidden());
  EXPECT_FALSE(spinner.isAnimating());
  spinner.startAnimating();
  EXPECT_FALSE(spinner.isHidden());
  EXPECT_TRUE(spinner.isAnimating());
  spinner.stopAnimating();
  EXPECT_TRUE(spinner.isHidden());
  EXPECT_FALSE(spinner.isAnimating());

  // Switching hides-when-stopped off shows a stopped spinner at once, and switching it back on
  // hides it at once.
  spinner.setHidesWhenStopped(false);  // a still wheel stays on screen
  EXPECT_FALSE(spinner.isHidden());
  spinner.startAnimating();
  spinner.stopAnimating();
  EXPECT_FALSE(spinner.isHidden());
  spinner.setHidesWhenStopped(true);
  EXPECT_TRUE(spinner.isHidden());
}

TEST(ActivityIndicatorTest, StyleSetsSizeAndColour) {
  ActivityIndicator large(ActivityIndicatorStyle::WhiteLarge, {160, 284});
  // A large style is 37 points square around the centre (160, 284): 160 − 18.5 = 141.5 and 284 −
  // 18.5 = 265.5.
  EXPECT_EQ(large.frame(), Rect(141.5, 265.5, 37, 37));
  EXPECT_EQ(large.color(), Color::white());
  large.setStyle(ActivityIndicatorStyle::Gray);
  // Gray is 20 points: 160 − 10 = 150 and 284 − 10 = 274, so the centre is unchanged.
  EXPECT_EQ(large.frame(), Rect(150, 274, 20, 20));  // about the same centre
  EXPECT_NE(large.color(), Color::white());
  large.setColor(Color::rgb255(23, 98, 173));
  EXPECT_EQ(large.color(), Color::rgb255(23, 98, 173));
}

// A spinner over a button does not keep the student from pressing it.
TEST(ActivityIndicatorTest, TapsGoThroughToTheViewBeneath) {
  test::ToolkitFixture ui;
  auto shown = ui.screen("Login");
  auto* button = shown->view()->add<Button>(Rect(100, 200, 120, 44));
  int taps = 0;
  button->on_tap = [&] { ++taps; };
  // Added after the button, the spinner lies above it; its centre (160, 222) is also inside the
  // button, which spans x 100 to 220 and y 200 to 244.
  auto* spinner =
      shown->view()->add<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge, Point{160, 222});
  spinner->startAnimating();
  ui.app.setRootViewController(shown);
  ui.app.tap({160, 222});
  EXPECT_EQ(taps, 1);
  ui.app.setRootViewController(nullptr);
}

}  // namespace
}  // namespace kavro

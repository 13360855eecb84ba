/*
 * Checks the empty-state view that a screen lays over its list. Its hint text lands in labels
 * found by fixed view names, and its picture and labels take a default layout inside a 320-wide
 * frame. An empty subtitle hides its label, and taps pass through to what lies underneath. SetUp
 * adds a button behind the view on the first screen's root so the tests can count the taps that
 * reach it. A screen may pass its own Layout and picture name.
 */
#include "ui/EmptyStateView.h"

#include <gtest/gtest.h>

#include "support/ToolkitFixture.h"
#include "toolkit/Button.h"

namespace kavro {
namespace {

class EmptyStateViewTest : public ::testing::Test, protected test::ToolkitFixture {
 protected:
  // The button is added before the empty view, so the empty view is on top. The button's 400-high
  // frame covers the view's 300, so any tap on the view also lands over the button.
  void SetUp() override {
    auto first = screen("List");
    root = first->view();
    showInNavigation(first);
    behind = root->add<Button>(Rect(0, 64, 320, 400));
    // Counts only the taps that get through to the button.
    behind->on_tap = [this] { ++tapsBehind; };
    empty = root->add<EmptyStateView>(Rect(0, 64, 320, 300));
  }
  View* root = nullptr;
  Button* behind = nullptr;
  EmptyStateView* empty = nullptr;
  int tapsBehind = 0;
};

TEST_F(EmptyStateViewTest, ShowsThePictureAndTheHintUnderTheNamesScreensUse) {
  empty->setHint("目前沒有加入任何課程喔！", "試著按右上角按鈕新增一門課吧");
  EXPECT_EQ(root->viewNamed("emptyStateView"), empty);
  auto* title = root->viewNamedAs<Label>("hintTitleLabel");
  auto* subtitle = root->viewNamedAs<Label>("hintSubTitleLabel");
  ASSERT_TRUE(title && subtitle);
  EXPECT_EQ(title->text(), "目前沒有加入任何課程喔！");
  EXPECT_EQ(subtitle->text(), "試著按右上角按鈕新增一門課吧");
  EXPECT_FALSE(subtitle->isHidden());
  EXPECT_EQ(empty->pictureImageView()->imageName(), "imgLessonlistEmpty");
  // The picture is centred horizontally: (320 - 100) / 2 = 110 from the left edge.
  EXPECT_EQ(empty->pictureImageView()->frame(), Rect(110, 60, 100, 100));
  // Both labels leave a 20-point margin on each side: 20 + 280 + 20 = 320.
  EXPECT_EQ(title->frame(), Rect(20, 180, 280, 24));
  EXPECT_EQ(subtitle->frame(), Rect(20, 208, 280, 20));
  EXPECT_TRUE(title->font().bold);
}

TEST_F(EmptyStateViewTest, AHintWithoutSubtitleHidesItsLabelUntilOneIsGiven) {
  struct Case {
    const char* subtitle;
    bool shown;
  } cases[] = {{"", false}, {"萬事起頭難", true}, {"", false}};
  for (const Case& c : cases) {
    empty->setHint("目前沒有問答紀錄", c.subtitle);
    EXPECT_EQ(empty->hintTitleLabel()->text(), "目前沒有問答紀錄");
    // The subtitle is streamed so that a failure names the case that broke.
    EXPECT_EQ(!empty->hintSubTitleLabel()->isHidden(), c.shown) << '"' << c.subtitle << '"';
    EXPECT_EQ(empty->hintSubTitleLabel()->text(), c.subtitle);
  }
}

TEST_F(EmptyStateViewTest, TouchesPassThroughToTheListBehind) {
  // Centres are converted out of the view's coordinates with a null target, which is the space
  // app.tap takes.
  app.tap(empty->convertPointTo(empty->pictureImageView()->frame().center(), nullptr));
  app.tap(empty->convertPointTo(empty->hintTitleLabel()->frame().center(), nullptr));
  // Both taps reach the button, so neither the picture, the title nor the view itself keeps a
  // touch.
  EXPECT_EQ(tapsBehind, 2);
}

TEST_F(EmptyStateViewTest, AScreenMayWidenItsSubtitleAndChooseItsPicture) {
  EmptyStateView::Layout wide;
  wide.subtitle = Rect(10, 208, 300, 20);
  // Only the subtitle rectangle is overridden; the other fields keep their defaults, as the title
  // check below shows.
  auto* own = root->add<EmptyStateView>(Rect(0, 64, 320, 300), wide);
  own->setPicture("imgRollCall.png");
  EXPECT_EQ(own->hintSubTitleLabel()->frame(), Rect(10, 208, 300, 20));
  EXPECT_EQ(own->hintTitleLabel()->frame(), Rect(20, 180, 280, 24));  // the rest as usual
  EXPECT_EQ(own->pictureImageView()->imageName(), "imgRollCall.png");
}

}  // namespace
}  // namespace kavro

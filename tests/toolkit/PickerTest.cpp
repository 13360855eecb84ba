#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ToolkitFixture.h"
#include "toolkit/Label.h"
#include "toolkit/Picker.h"
#include "toolkit/ScrollView.h"

namespace kavro {
namespace {

// Ten rows, the fourth (row 3) selected, on a page that scrolls vertically. The picker
// spans y 300 to 460 of the window, so the selected row's slot is 364 to 396 and the
// row n places below it is 32 n points lower.
class PickerTest : public ::testing::Test, protected test::ToolkitFixture {
 protected:
  void SetUp() override {
    auto shown = screen("Enroll");
    page = shown->view()->add<ScrollView>(Rect(0, 0, 320, 568));
    page->setContentSize({320, 1500});
    picker = page->add<Picker>(Rect(0, 300, 320, 160));
    std::vector<std::string> titles;
    for (int i = 0; i < 10; ++i) titles.push_back("row " + std::to_string(i));
    picker->setTitles(titles);
    picker->selectRow(3);
    picker->on_select = [this](int row) { chosen.push_back(row); };
    app.setRootViewController(shown);
  }

  ScrollView* page = nullptr;
  Picker* picker = nullptr;
  std::vector<int> chosen;
};

TEST_F(PickerTest, DragTurnsOneRowPerRowHeightAndReportsOnRelease) {
  struct Case {
    double move;
    int row;
  };
  const Case cases[] = {
      {-32, 4},  {-70, 5}, {40, 2},  {-31, 3},  // travelled less than a row: no change
      {-500, 9}, {500, 0}, {-64, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "move " << c.move);
    picker->selectRow(3);
    chosen.clear();
    app.touchBegan({160, 380});
    app.touchMoved({160, 380 + c.move / 2});
    app.touchMoved({160, 380 + c.move});
    EXPECT_EQ(picker->selectedRow(), c.row);  // the wheel follows the finger
    EXPECT_TRUE(chosen.empty());              // but tells only on release
    app.touchEnded({160, 380 + c.move});
    EXPECT_EQ(picker->selectedRow(), c.row);
    EXPECT_EQ(chosen, c.row == 3 ? std::vector<int>{} : std::vector<int>{c.row});
    EXPECT_EQ(picker->rowLabel(c.row)->frame(), Rect(0, 64, 320, 32));  // in the middle
  }
  EXPECT_EQ(page->contentOffset(), (Point{0, 0}));  // the page never took the drag
}

TEST_F(PickerTest, TapOnARowAboveOrBelowSelectsIt) {
  struct Case {
    int selected;
    double y;
    int row;
  };
  const Case cases[] = {
      {3, 350, 2},               // the slot above
      {3, 420, 4},               // the slot below
      {3, 302, 1},               // two above
      {3, 440, 5}, {3, 380, 3},  // the selected row itself: no change
      {0, 340, 0},               // nothing above the first row
      {9, 420, 9},               // nothing below the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.selected << ", tap at " << c.y);
    picker->selectRow(c.selected);
    chosen.clear();
    app.touchBegan({100, c.y});
    app.touchMoved({104, c.y + 5});  // a finger is never quite still
    app.touchEnded({104, c.y + 5});
    EXPECT_EQ(picker->selectedRow(), c.row);
    EXPECT_EQ(chosen, c.row == c.selected ? std::vector<int>{} : std::vector<int>{c.row});
  }
}

TEST_F(PickerTest, ProgramChangesTellNobodyAndKeepTheSelectionInRange) {
  picker->selectRow(7, Animated::Yes);
  picker->selectRow(12);  // no such row
  EXPECT_EQ(picker->selectedRow(), 7);
  picker->setTitles({"a", "b", "c"});
  EXPECT_EQ(picker->selectedRow(), 2);
  EXPECT_EQ(picker->rowLabel(2)->text(), "c");
  EXPECT_EQ(picker->rowLabel(3), nullptr);
  picker->setTitles({});
  EXPECT_EQ(picker->selectedRow(), -1);
  app.touchBegan({160, 380});
  app.touchMoved({160, 300});
  app.touchEnded({160, 300});
  app.tap({160, 420});
  EXPECT_EQ(picker->selectedRow(), -1);
  picker->setTitles({"x", "y"});
  EXPECT_EQ(picker->selectedRow(), 0);
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(picker->subviews().size(), 2u);  // the old rows' labels are gone
}

}  // namespace
}  // namespace kavro

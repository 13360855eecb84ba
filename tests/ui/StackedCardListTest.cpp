/*
 * Checks StackedCardList, which fills a ScrollView with StackedCardRow cards through show, reads
 * them back through rows and removes them through clear. The fixture shows a History screen in
 * navigation and adds a 320-wide list to it. Rows given a callback are tappable and report their
 * position; rows without one let touches through to the list.
 */
#include "ui/StackedCardList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ToolkitFixture.h"
#include "toolkit/Label.h"

namespace kavro {
namespace {

class StackedCardListTest : public ::testing::Test, protected test::ToolkitFixture {
 protected:
  void SetUp() override {
    auto first = screen("History");
    View* root = first->view();
    showInNavigation(first);
    list = root->add<ScrollView>(Rect(0, 100, 320, 468));
  }
  static std::vector<std::string> backgrounds(const std::vector<StackedCardRow*>& rows) {
    std::vector<std::string> names;
    for (StackedCardRow* row : rows) names.push_back(row->backgroundImageView()->imageName());
    return names;
  }
  // The centre is converted out of the row's coordinates with nullptr as target, the coordinates
  // app.tap takes.
  void tapRow(const StackedCardRow& row) {
    app.tap(row.convertPointTo(row.bounds().center(), nullptr));
  }
  ScrollView* list = nullptr;
};

// One card uses imgTeamPersonal; longer stacks put the header picture first, the button picture
// last and the body picture between. Every pass reuses the same list, so rows must return only the
// latest call's rows.
TEST_F(StackedCardListTest, EachRowShowsWhereItSitsInTheStack) {
  struct Case {
    std::size_t count;
    std::vector<std::string> pictures;
  } cases[] = {
      {0, {}},
      {1, {"imgTeamPersonal"}},
      {2, {"imgTeamBgHeader", "imgTeamBgBtn"}},
      {4, {"imgTeamBgHeader", "imgTeamBgBody", "imgTeamBgBody", "imgTeamBgBtn"}},
  };
  for (const Case& c : cases) {
    std::vector<StackedCardRow*> rows = StackedCardList::show(*list, c.count, 70);
    EXPECT_EQ(backgrounds(rows), c.pictures) << c.count << " rows";
    EXPECT_EQ(StackedCardList::rows(*list), rows) << "earlier rows replaced";
  }
}

// Row i sits at y = 22 + 70 i, 10 points in from each side, and the content height adds 20 after
// the last: 22 + 3 × 70 + 20 = 252. With no rows the height stays 0.
TEST_F(StackedCardListTest, RowsStack22PointsBelowTheTopWith20PointsOfRoomAfterTheLast) {
  std::vector<StackedCardRow*> rows = StackedCardList::show(*list, 3, 70);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->frame(), Rect(10, 22, 300, 70));
  EXPECT_EQ(rows[1]->frame(), Rect(10, 92, 300, 70));
  EXPECT_EQ(rows[2]->frame(), Rect(10, 162, 300, 70));
  EXPECT_EQ(rows[2]->backgroundImageView()->frame(), Rect(0, 0, 300, 70));
  EXPECT_EQ(list->contentSize(), Size(320, 252));

  StackedCardList::clear(*list);
  EXPECT_TRUE(StackedCardList::rows(*list).empty());
  EXPECT_EQ(list->contentSize().height, 0);
  StackedCardList::show(*list, 0, 70);
  EXPECT_EQ(list->contentSize().height, 0);  // an empty list has no room to scroll
}

// With a callback each row's tag is its index, so viewWithTag finds it, and it carries an
// imgIndicator arrow; taps report positions in the order made.
TEST_F(StackedCardListTest, TappableRowsCarryTheirPositionAndAnArrow) {
  std::vector<int> tapped;
  std::vector<StackedCardRow*> rows =
      StackedCardList::show(*list, 3, 60, [&](int position) { tapped.push_back(position); });
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i]->tag(), i);
    ASSERT_NE(rows[i]->indicatorImageView(), nullptr);
    EXPECT_EQ(rows[i]->indicatorImageView()->imageName(), "imgIndicator");
    EXPECT_EQ(rows[i]->indicatorImageView()->frame(), Rect(276, 22, 10, 16));
  }
  tapRow(*rows[2]);
  tapRow(*rows[0]);
  EXPECT_EQ(tapped, (std::vector<int>{2, 0}));
  EXPECT_EQ(list->viewWithTag(1), rows[1]);
}

TEST_F(StackedCardListTest, StaticRowsHaveNoArrowAndLetTouchesThrough) {
  // Roll-call rows: the list under them still scrolls, and nothing reacts to a tap.
  std::vector<StackedCardRow*> rows = StackedCardList::show(*list, 2, 60);
  for (StackedCardRow* row : rows) {
    EXPECT_EQ(row->indicatorImageView(), nullptr);
    const Point middle = row->convertPointTo(row->bounds().center(), nullptr);
    EXPECT_EQ(app.window().hitTest(middle), list);
  }
}

// The callback calls show from inside the tap, clearing the tapped row while its handler runs;
// afterwards one row remains and the callback ran once.
TEST_F(StackedCardListTest, ATapThatRebuildsTheListReplacesItsOwnRow) {
  int taps = 0;
  std::function<void(int)> rebuild;
  rebuild = [&](int) {
    ++taps;
    StackedCardList::show(*list, 1, 60, rebuild);
  };
  std::vector<StackedCardRow*> rows = StackedCardList::show(*list, 2, 60, rebuild);
  tapRow(*rows[1]);
  EXPECT_EQ(taps, 1);
  std::vector<StackedCardRow*> now = StackedCardList::rows(*list);
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0]->backgroundImageView()->imageName(), "imgTeamPersonal");
}

}  // namespace
}  // namespace kavro

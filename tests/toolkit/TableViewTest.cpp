#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/ToolkitFixture.h"
#include "toolkit/Button.h"
#include "toolkit/Label.h"
#include "toolkit/TableView.h"

namespace kavro {

static void PrintTo(const IndexPath& path, std::ostream* out) {
  *out << "{" << path.section << ", " << path.row << "}";
}

namespace {

using namespace std::chrono_literals;
using Paths = std::vector<IndexPath>;

std::string describe(IndexPath path) {
  return std::to_string(path.section) + "." + std::to_string(path.row);
}

// A cell that counts how many of its kind are alive.
class CountedCell : public TableViewCell {
 public:
  CountedCell(std::string identifier, int& alive)
      : TableViewCell(std::move(identifier)), alive_(alive) {
    ++alive_;
  }
  ~CountedCell() override { --alive_; }

 private:
  int& alive_;
};

// A list screen as the screens write one: rows titled after their index path, cells
// taken from the reuse queue when there is one, and hooks for what a test needs.
class ListScreen : public TableViewDataSource, public TableViewDelegate {
 public:
  std::vector<int> rows{1000};
  std::string titlePrefix = "row ";
  std::string identifier = "Row";
  // Empty: the table's row height; no header heights: no headers.
  std::function<double(IndexPath)> rowHeight;
  std::vector<double> headerHeights;
  // Called once for each cell made (not for a reused one).
  std::function<void(TableViewCell&)> on_new_cell;
  std::function<void(TableView&)> on_scroll;
  std::function<void(Point*)> on_will_end_dragging;

  int cellsMade = 0;
  int cellRequests = 0;
  std::map<std::string, int> cellsAlive;  // by reuse identifier
  std::vector<IndexPath> selections;
  std::vector<int> headersMade;

  std::string title(IndexPath path) const { return titlePrefix + describe(path); }

  int numberOfSections(TableView&) override { return static_cast<int>(rows.size()); }
  int numberOfRowsInSection(TableView&, int section) override {
    return rows[static_cast<std::size_t>(section)];
  }
  std::unique_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override {
    ++cellRequests;
    std::unique_ptr<TableViewCell> cell = table.dequeueReusableCell(identifier);
    if (!cell) {
      cell = std::make_unique<CountedCell>(identifier, cellsAlive[identifier]);
      ++cellsMade;
      if (on_new_cell) on_new_cell(*cell);
    }
    cell->textLabel()->setText(title(path));
    return cell;
  }

  double heightForRowAtIndexPath(TableView& table, IndexPath path) override {
    return rowHeight ? rowHeight(path) : TableViewDelegate::heightForRowAtIndexPath(table, path);
  }
  double heightForHeaderInSection(TableView&, int section) override {
    auto index = static_cast<std::size_t>(section);
    return index < headerHeights.size() ? headerHeights[index] : 0;
  }
  std::unique_ptr<View> viewForHeaderInSection(TableView&, int section) override {
    headersMade.push_back(section);
    auto header = std::make_unique<View>();
    header->setTag(100 + section);
    return header;
  }
  void didSelectRowAtIndexPath(TableView&, IndexPath path) override { selections.push_back(path); }
  void scrollViewDidScroll(ScrollView& view) override {
    if (on_scroll) on_scroll(static_cast<TableView&>(view));
  }
  void scrollViewWillEndDragging(ScrollView&, Point, Point* target) override {
    if (on_will_end_dragging) on_will_end_dragging(target);
  }
};

class TableViewTest : public ::testing::Test, protected test::ToolkitFixture {
 protected:
  void SetUp() override {
    table = listScreen->view()->add<TableView>(Rect(0, 0, 320, 568));
    table->setDataSource(&list);
    table->setDelegate(&list);
  }
  // The screen (with the table and its cells) goes before the list it shows.
  void TearDown() override { app.setRootViewController(nullptr); }
  // Puts the list on the window; the table reads its data source then.
  void show() { app.setRootViewController(listScreen); }

  std::vector<int> shownRows() const {
    std::vector<int> rows;
    for (IndexPath path : table->visibleIndexPaths()) rows.push_back(path.row);
    return rows;
  }
  static std::vector<int> range(int first, int last) {
    std::vector<int> rows;
    for (int row = first; row <= last; ++row) rows.push_back(row);
    return rows;
  }
  int cellsInTree() const {
    int count = 0;
    for (const auto& child : table->subviews())
      count += dynamic_cast<TableViewCell*>(child.get()) != nullptr;
    return count;
  }
  // Every realised cell sits in the table at its row's place and shows its row; no
  // other cell is left in the table.
  void expectCellsInPlace() const {
    std::vector<TableViewCell*> cells = table->visibleCells();
    std::vector<IndexPath> paths = table->visibleIndexPaths();
    ASSERT_EQ(cells.size(), paths.size());
    EXPECT_EQ(cellsInTree(), static_cast<int>(cells.size()));
    for (std::size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(cells[i]->superview(), table) << describe(paths[i]);
      EXPECT_EQ(cells[i]->frame(), table->rectForRowAtIndexPath(paths[i])) << describe(paths[i]);
      EXPECT_EQ(cells[i]->textLabel()->text(), list.title(paths[i]));
      EXPECT_EQ(table->cellForRowAtIndexPath(paths[i]), cells[i]);
    }
  }
  ListScreen list;
  std::shared_ptr<ViewController> listScreen = screen("List");
  TableView* table = nullptr;
};

TEST_F(TableViewTest, OnlyRowsInsideTheBoundsExist) {
  struct Case {
    double offset;
    double height;
    int first;
    int last;
  };
  // The offset is set first, then the frame, so that both hooks must realise rows.
  const Case cases[] = {
      {0, 568, 0, 12},       {0, 300, 0, 6},  // a shorter table
      {4, 568, 0, 12},                        // row 13 starts exactly at the bottom edge
      {10, 568, 0, 13},      {22007, 568, 500, 513}, {43432, 568, 987, 999},  // the end of the list
      {-80, 568, 0, 11},                                                      // pulled past the top
      {5000, 100, 113, 115},
  };
  EXPECT_EQ(table->visibleCells().size(), 0u);  // not read before it is shown
  show();
  EXPECT_EQ(table->contentSize(), (Size{320, 44000}));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", height " << c.height);
    table->setContentOffset({0, c.offset});
    table->setFrame({0, 0, 320, c.height});
    EXPECT_EQ(shownRows(), range(c.first, c.last));
    expectCellsInPlace();
  }
}

// Scrolling through the whole list and back never holds more cells than fit in the
// table. Cells with an identifier come back from the queue; cells without one are
// destroyed as they leave.
TEST_F(TableViewTest, ScrollingThroughReusesOrDropsTheCellsThatLeave) {
  show();
  for (std::string identifier : {"Row", ""}) {
    SCOPED_TRACE("identifier '" + identifier + "'");
    list.identifier = identifier;
    list.cellsMade = 0;
    table->setContentOffset({0, 0});
    table->reloadData();
    std::size_t most = 0;
    auto scrollTo = [&](double y) {
      table->setContentOffset({0, y});
      std::size_t shown = table->visibleCells().size();
      most = std::max(most, shown);
      ASSERT_LE(shown, 14u) << y;
      if (identifier.empty()) {
        ASSERT_EQ(static_cast<std::size_t>(list.cellsAlive[""]), shown) << y;
      }
      expectCellsInPlace();
    };
    for (double y = 0; y <= 43432; y += 37) scrollTo(y);
    for (double y = 43432; y >= -100; y -= 211) scrollTo(y);
    EXPECT_EQ(most, 14u);
    if (!identifier.empty()) {
      EXPECT_LE(list.cellsMade, 15);
    }
  }
}

TEST_F(TableViewTest, HeightsAndHeadersPlaceRowsWithoutMakingCells) {
  list.rows = {2, 0, 3};
  list.headerHeights = {20, 30, 0};
  list.rowHeight = [](IndexPath path) { return 40.0 + 10 * path.row; };
  table->setFrame({0, 0, 320, 100});
  show();

  // Section 0: header 0-20, rows 20-60 and 60-110. Section 1: header 110-140, no rows.
  // Section 2: no header, rows 140-180, 180-230 and 230-290.
  EXPECT_EQ(table->contentSize(), (Size{320, 290}));
  EXPECT_EQ(table->numberOfSections(), 3);
  EXPECT_EQ(table->numberOfRows(1), 0);
  EXPECT_EQ(table->numberOfRows(2), 3);
  EXPECT_EQ(table->numberOfRows(3), 0);
  EXPECT_EQ(table->rectForHeaderInSection(0), Rect(0, 0, 320, 20));
  EXPECT_EQ(table->rectForHeaderInSection(1), Rect(0, 110, 320, 30));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), Rect(0, 60, 320, 50));
  EXPECT_EQ(table->rectForRowAtIndexPath({2, 0}), Rect(0, 140, 320, 40));
  EXPECT_EQ(table->rectForRowAtIndexPath({2, 2}), Rect(0, 230, 320, 60));
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), Rect());
  EXPECT_EQ(table->rectForRowAtIndexPath({2, 3}), Rect());

  struct Probe {
    Point point;
    std::optional<IndexPath> row;
  };
  const Probe probes[] = {
      {{10, 5}, std::nullopt},  // header 0
      {{10, 20}, IndexPath{0, 0}},  {{10, 59.5}, IndexPath{0, 0}},
      {{10, 60}, IndexPath{0, 1}},  {{10, 120}, std::nullopt},  // header 1
      {{10, 140}, IndexPath{2, 0}}, {{319, 289}, IndexPath{2, 2}},
      {{10, 290}, std::nullopt},  // past the rows
      {{-1, 30}, std::nullopt},     {{320, 30}, std::nullopt},
  };
  for (const Probe& probe : probes) {
    EXPECT_EQ(table->indexPathForRowAtPoint(probe.point), probe.row)
        << probe.point.x << "," << probe.point.y;
  }

  // Only what the 100 points show was asked for: header 0 and the rows of section 0.
  EXPECT_EQ(list.cellRequests, 2);
  EXPECT_EQ(list.headersMade, std::vector<int>{0});
  ASSERT_NE(table->headerViewForSection(0), nullptr);
  EXPECT_EQ(table->headerViewForSection(0)->tag(), 100);
  EXPECT_EQ(table->headerViewForSection(0)->frame(), Rect(0, 0, 320, 20));

  table->setContentOffset({0, 100});  // 100-200: row 0.1, header 1, rows 2.0 and 2.1
  EXPECT_EQ(table->visibleIndexPaths(), (Paths{{0, 1}, {2, 0}, {2, 1}}));
  EXPECT_EQ(table->headerViewForSection(0), nullptr);
  ASSERT_NE(table->headerViewForSection(1), nullptr);
  EXPECT_EQ(table->headerViewForSection(1)->frame(), Rect(0, 110, 320, 30));
  // Headers lie above the cells.
  const auto& children = table->subviews();
  auto position = [&](const View* view) {
    for (std::size_t i = 0; i < children.size(); ++i)
      if (children[i].get() == view) return i;
    return children.size();
  };
  for (TableViewCell* cell : table->visibleCells())
    EXPECT_LT(position(cell), position(table->headerViewForSection(1)));

  table->setContentOffset({0, 190});  // the end: rows 2.1 and 2.2; a header of no height
  EXPECT_EQ(table->visibleIndexPaths(), (Paths{{2, 1}, {2, 2}}));
  EXPECT_EQ(list.headersMade, (std::vector<int>{0, 1}));
  EXPECT_EQ(table->headerViewForSection(1), nullptr);
  expectCellsInPlace();
}

TEST_F(TableViewTest, RowHeightAppliesWhereTheDelegateDoesNotSizeRows) {
  struct Screen : TableViewDataSource {
    int numberOfRowsInSection(TableView&, int) override { return 20; }
    std::unique_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) override {
      return std::make_unique<TableViewCell>();
    }
  } plain;
  TableViewDelegate silent;
  show();
  for (TableViewDelegate* delegate : {static_cast<TableViewDelegate*>(nullptr), &silent}) {
    SCOPED_TRACE(delegate ? "a delegate of defaults" : "no delegate");
    table->setDataSource(&plain);
    table->setDelegate(delegate);
    table->setRowHeight(TableView::kDefaultRowHeight);
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->contentSize().height, 20 * 44);
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 0);
    table->setRowHeight(60);  // in a window: applies at once
    EXPECT_EQ(table->contentSize().height, 20 * 60);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}), Rect(0, 180, 320, 60));
    EXPECT_EQ(table->visibleIndexPaths().size(), 10u);
  }
}

TEST_F(TableViewTest, TapSelectsTheRowOnceAndMovesTheSelection) {
  show();
  table->setFrame({0, 64, 320, 504});
  table->setContentOffset({0, 100});
  // Window y = 64 + content y - 100.
  app.tap({160, 64 + 3 * 44 + 10 - 100});
  loop.advance(1s);
  EXPECT_EQ(list.selections, (Paths{{0, 3}}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());

  app.tap({20, 64 + 5 * 44 + 40 - 100});
  loop.advance(1s);
  EXPECT_EQ(list.selections, (Paths{{0, 3}, {0, 5}}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 5}));
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isSelected());
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 5})->isSelected());
  int selectedCells = 0;
  for (TableViewCell* cell : table->visibleCells()) selectedCells += cell->isSelected();
  EXPECT_EQ(selectedCells, 1);
}

TEST_F(TableViewTest, TapsOutsideRowsSelectNothing) {
  list.rows = {2, 3};
  list.headerHeights = {0, 30};
  show();               // rows 0-88, header 88-118, rows 118-250
  app.tap({160, 100});  // the header
  app.tap({160, 400});  // below the last row
  table->setAllowsSelection(false);
  app.tap({160, 20});
  loop.advance(1s);
  EXPECT_TRUE(list.selections.empty());
  EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
  table->setAllowsSelection(true);
  app.tap({160, 130});
  EXPECT_EQ(list.selections, (Paths{{1, 0}}));
}

// A finger that moves a little still taps; one that moves farther drags the list and
// selects nothing, in either direction.
TEST_F(TableViewTest, ADragOverARowSelectsNothing) {
  struct Case {
    double move;
    bool selects;
    double offsetWhileHeld;
  };
  const Case cases[] = {
      {0, true, 200}, {8, true, 200}, {-8, true, 200}, {40, false, 160}, {-40, false, 240}};
  show();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "move " << c.move);
    list.selections.clear();
    table->reloadData();
    table->setContentOffset({0, 200});
    Point start{160, 300};  // content y 500: row 11 (484-528)
    app.touchBegan(start);
    app.touchMoved({start.x, start.y + c.move / 2});
    app.touchMoved({start.x, start.y + c.move});
    EXPECT_EQ(table->contentOffset().y, c.offsetWhileHeld);
    app.touchEnded({start.x, start.y + c.move});
    loop.advance(1s);
    if (c.selects) {
      EXPECT_EQ(list.selections, (Paths{{0, 11}}));
    } else {
      EXPECT_TRUE(list.selections.empty());
      EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    }
  }
}

TEST_F(TableViewTest, AButtonInACellIsPressedWithoutSelectingTheRow) {
  std::vector<IndexPath> pressed;
  list.on_new_cell = [&](TableViewCell& cell) {
    auto* button = cell.contentView()->add<Button>(Rect(240, 7, 60, 30));
    button->on_tap = [&, cell = &cell] {
      if (auto path = table->indexPathForCell(cell)) pressed.push_back(*path);
    };
  };
  show();
  table->setContentOffset({0, 2 * 44});  // the cells are reused for other rows
  table->setContentOffset({0, 0});

  app.tap({270, 2 * 44 + 20});
  loop.advance(1s);
  EXPECT_EQ(pressed, (Paths{{0, 2}}));
  EXPECT_TRUE(list.selections.empty());
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());

  app.tap({100, 2 * 44 + 20});
  EXPECT_EQ(pressed.size(), 1u);
  EXPECT_EQ(list.selections, (Paths{{0, 2}}));
}

TEST_F(TableViewTest, SelectionFollowsTheRowNotTheReusedCell) {
  show();
  table->selectRow({0, 2});
  table->setContentOffset({0, 2000});  // row 2's cell now shows another row
  for (TableViewCell* cell : table->visibleCells()) EXPECT_FALSE(cell->isSelected());
  table->setContentOffset({0, 0});
  for (IndexPath path : table->visibleIndexPaths())
    EXPECT_EQ(table->cellForRowAtIndexPath(path)->isSelected(), path.row == 2) << path.row;
}

TEST_F(TableViewTest, ReloadDataShowsTheNewRowsInTheCellsItHad) {
  show();
  table->setContentOffset({0, 2000});
  table->selectRow({0, 50});
  int made = list.cellsMade;

  list.rows = {5};
  list.titlePrefix = "new ";
  table->reloadData();
  EXPECT_EQ(table->contentSize().height, 5 * 44);
  EXPECT_EQ(table->contentOffset().y, 0);  // the shorter list pulls the offset back
  EXPECT_EQ(shownRows(), range(0, 4));
  EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
  expectCellsInPlace();

  list.rows = {1000};
  list.titlePrefix = "again ";
  table->setContentOffset({0, 300});
  table->reloadData();
  EXPECT_EQ(table->contentOffset().y, 300);  // still within the content: kept
  EXPECT_EQ(shownRows(), range(6, 19));
  expectCellsInPlace();
  EXPECT_EQ(list.cellsMade, made);  // every reload reused the cells it had
}

// A reload that pulls the offset back tells the screen of the scroll while the table is
// still being filled; a reload the screen asks for then must not be lost.
TEST_F(TableViewTest, ReloadAskedForDuringAReloadFollowsIt) {
  show();
  table->setContentOffset({0, 2000});
  list.on_scroll = [&](TableView& view) {
    if (view.contentOffset().y != 0) return;
    list.on_scroll = nullptr;
    list.rows = {8};
    list.titlePrefix = "latest ";
    view.reloadData();
  };
  list.rows = {5};
  table->reloadData();
  EXPECT_EQ(table->contentSize().height, 8 * 44);
  EXPECT_EQ(shownRows(), range(0, 7));
  expectCellsInPlace();
}

// The pull-to-refresh screens: the list is pulled past its top, the screen reloads
// while the finger still holds it, and holds the list open when the finger lifts.
TEST_F(TableViewTest, ReloadWhilePulledPastTheTopKeepsThePull) {
  list.rows = {3};  // shorter than the table, yet it can be pulled
  show();
  bool reloaded = false;
  double offsetAfterReload = 0;
  list.on_scroll = [&](TableView& view) {
    if (view.contentOffset().y < -60 && !reloaded) {
      reloaded = true;
      list.rows = {20};
      list.titlePrefix = "fresh ";
      view.reloadData();
      offsetAfterReload = view.contentOffset().y;
    }
  };
  list.on_will_end_dragging = [&](Point* target) {
    table->setContentInset({60, 0, 0, 0});
    *target = {0, -60};
  };

  app.touchBegan({160, 100});
  for (double y = 120; y <= 200; y += 20) app.touchMoved({160, y});
  EXPECT_TRUE(reloaded);
  EXPECT_EQ(offsetAfterReload, -80);  // the reload left the pull as it was
  EXPECT_EQ(table->contentOffset().y, -100);
  EXPECT_EQ(table->contentSize().height, 20 * 44);
  EXPECT_EQ(shownRows(), range(0, 10));  // -100 to 468
  expectCellsInPlace();

  app.touchEnded({160, 200});
  EXPECT_EQ(table->contentOffset().y, -60);
  EXPECT_EQ(shownRows(), range(0, 11));  // -60 to 508
  expectCellsInPlace();
  loop.advance(1s);

  table->setContentInset({});
  table->setContentOffset({0, 0}, Animated::Yes);
  EXPECT_EQ(shownRows(), range(0, 12));
  expectCellsInPlace();
}

TEST_F(TableViewTest, ProgramSelectionAndScrolling) {
  show();
  table->selectRow({0, 20});
  table->selectRow({0, 5000});  // no such row
  EXPECT_TRUE(list.selections.empty());
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 20}));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 20}), nullptr);  // not visible

  struct Case {
    int row;
    TableViewScrollPosition position;
    double offset;
  };
  const Case cases[] = {
      {20, TableViewScrollPosition::Top, 880},
      {20, TableViewScrollPosition::Middle, 20 * 44 + 22 - 284},
      {20, TableViewScrollPosition::Bottom, 21 * 44 - 568},
      {3, TableViewScrollPosition::Bottom, 0},     // cannot go above the top
      {999, TableViewScrollPosition::Top, 43432},  // nor below the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    table->scrollToRow({0, c.row}, c.position, Animated::Yes);
    EXPECT_EQ(table->contentOffset().y, c.offset);
    ASSERT_NE(table->cellForRowAtIndexPath({0, c.row}), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, c.row})->isSelected(), c.row == 20);
    expectCellsInPlace();
  }

  table->scrollToRow({0, 20}, TableViewScrollPosition::Top);
  table->deselectRow({0, 21});  // not the selected row
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 20})->isSelected());
  table->deselectRow({0, 20}, Animated::Yes);
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 20})->isSelected());
  EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
  EXPECT_TRUE(list.selections.empty());
}

TEST_F(TableViewTest, ADelegateThatClosesTheScreenOnSelection) {
  struct Closing : ListScreen {
    std::function<void()> close;
    void didSelectRowAtIndexPath(TableView& table, IndexPath path) override {
      ListScreen::didSelectRowAtIndexPath(table, path);
      close();
    }
  } closing;
  closing.close = [&] { app.setRootViewController(screen("Next")); };
  table->setDataSource(&closing);
  table->setDelegate(&closing);
  show();
  listScreen.reset();  // the application holds the only reference
  std::weak_ptr<void> tableAlive = table->lifetime();
  app.tap({160, 50});
  EXPECT_TRUE(tableAlive.expired());  // the table went with its screen
  EXPECT_EQ(closing.selections, (Paths{{0, 1}}));
}

}  // namespace
}  // namespace kavro

#pragma once

#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/Animated.h"
#include "toolkit/ScrollView.h"
#include "toolkit/TableViewCell.h"

namespace kavro {

class TableView;

// A row of a table view: its section and its place in the section, both from 0.
struct IndexPath {
  int section = 0;
  int row = 0;
  friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

// Where the table tells the screen what to show. A screen names its sections (one unless
// it says otherwise), counts each section's rows and makes the cell of a row when the
// row comes into view, preferably one taken from dequeueReusableCell.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSections(TableView&) { return 1; }
  // Required: a list without rows or cells has nothing to show, and a misspelt override
  // should not compile into an empty list.
  virtual int numberOfRowsInSection(TableView&, int section) = 0;
  // A null cell shows an empty row.
  virtual std::unique_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) = 0;
};

// What the table asks and tells the screen beyond its data. Every operation has a
// default: rows of the table's rowHeight, no section headers, nothing done on a tap.
// The scroll delegate is a virtual base, as for text views, so a screen that serves its
// list and its text views has one set of scroll operations for both.
class TableViewDelegate : public virtual ScrollViewDelegate {
 public:
  virtual double heightForRowAtIndexPath(TableView& tableView, IndexPath);
  virtual double heightForHeaderInSection(TableView&, int /*section*/) { return 0; }
  // The header shown in the section's header height; none leaves the space empty.
  virtual std::unique_ptr<View> viewForHeaderInSection(TableView&, int /*section*/) {
    return nullptr;
  }
  // Just after the cell was put in place for its row, before it is drawn.
  virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
  // After the student tapped a row; the row is selected by then. May close the screen.
  virtual void didSelectRowAtIndexPath(TableView&, IndexPath) {}
};

enum class TableViewScrollPosition { Top, Middle, Bottom };

// A vertical list of rows in sections, each section led by an optional header.
//
// The layout (every section header's and row's place) comes from the heights alone, so
// the content size is right without making any cell. Cells and headers exist only while
// they intersect the visible part of the content (the bounds: content offset and size):
// scrolling or resizing makes the rows that come into view and takes away those that
// leave. A cell that leaves goes into the reuse queue when it has a reuse identifier
// (a bounded queue for each identifier) and is destroyed otherwise; headers are always
// destroyed. Cells and headers lie beneath any view the screen adds to the table itself.
//
// The table reads its data source and delegate when reloadData is called. After either
// of them (or the row height) changes it reads them by itself: at once while it is in a
// window, else when it comes into one, is resized or is scrolled. Its queries answer
// from the layout last read.
//
// A tap on a row (a touch that begins and ends on it without becoming a drag) selects
// the row, shows its cell selected and tells the delegate. A control in a cell that
// keeps its touches (a button) takes the tap instead, and the row is not selected.
//
// A table bounces vertically even when its rows are shorter than itself, so a short
// list can still be pulled down.
class TableView : public ScrollView {
 public:
  static constexpr double kDefaultRowHeight = 44;
  // How many cells each reuse identifier's queue keeps at most.
  static constexpr std::size_t kMaximumQueuedCells = 32;

  enum class SeparatorStyle { None, SingleLine };

  TableView();
  explicit TableView(const Rect& frame);
  const char* className() const override { return "TableView"; }

  TableViewDataSource* dataSource() const { return dataSource_; }
  void setDataSource(TableViewDataSource* dataSource);
  TableViewDelegate* delegate() const { return tableDelegate_; }
  // Also the scroll view's delegate.
  void setDelegate(TableViewDelegate* delegate);

  // The height of rows the delegate does not size.
  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  SeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(SeparatorStyle style) { separatorStyle_ = style; }

  // Forgets every cell, header, the selection and the layout, asks the data source and
  // the delegate again and shows the rows now visible. The content offset stays, brought
  // back within the new content unless a finger is dragging the list.
  void reloadData();
  // A cell that left the screen with this identifier, ready for a new row, or nullptr.
  std::unique_ptr<TableViewCell> dequeueReusableCell(std::string_view identifier);

  // --- Layout ---
  int numberOfSections() const { return static_cast<int>(sections_.size()); }
  // 0 for a section that does not exist.
  int numberOfRows(int section) const;
  // Content coordinates; an empty rect for a row or section that does not exist.
  Rect rectForRowAtIndexPath(IndexPath indexPath) const;
  Rect rectForHeaderInSection(int section) const;
  // The row under `point` (content coordinates); none over a header or past the rows.
  std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;

  // --- What is shown ---
  // The realised cell of the row, or nullptr while the row is not visible.
  TableViewCell* cellForRowAtIndexPath(IndexPath indexPath) const;
  // The realised header of the section, or nullptr.
  View* headerViewForSection(int section) const;
  // The rows whose cells exist, in order, and those cells in the same order.
  std::vector<IndexPath> visibleIndexPaths() const;
  std::vector<TableViewCell*> visibleCells() const;
  // The row a realised cell stands for (a button in a cell finds its row this way).
  std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;

  // --- Selection ---
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  // Selections by the program: the delegate is not told. Selecting deselects the row
  // selected before; a row that does not exist is ignored.
  void selectRow(IndexPath indexPath, Animated animated = Animated::No);
  void deselectRow(IndexPath indexPath, Animated animated = Animated::No);

  // Scrolls so that the row stands at the top, middle or bottom of the table, as far as
  // the content allows.
  void scrollToRow(IndexPath indexPath, TableViewScrollPosition position,
                   Animated animated = Animated::No);

 protected:
  void contentOffsetDidChange() override;
  void frameDidChange() override;
  void didMoveToWindow() override;

 private:
  struct SectionLayout {
    double headerTop = 0;
    double headerHeight = 0;
    // rowEdges[i] is the top of row i, and the last entry the bottom of the section.
    std::vector<double> rowEdges;
  };

  void setUp();
  bool rowExists(IndexPath indexPath) const;
  void computeLayout();
  // Brings the realised cells and headers in line with the visible area (reloading
  // first when a reload is due). Safe to call from inside itself: the call is noted and
  // another pass follows.
  void updateVisibleRows();
  void updatePass();
  void forgetAllRows();
  void enqueueCell(TableViewCell* cell);
  void realiseRows(int section, const Rect& visible);
  void realiseHeader(int section, const Rect& visible);
  void rowTapped(Point location);

  TableViewDataSource* dataSource_ = nullptr;
  TableViewDelegate* tableDelegate_ = nullptr;
  double rowHeight_ = kDefaultRowHeight;
  bool allowsSelection_ = true;
  SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;

  std::vector<SectionLayout> sections_;
  double layoutWidth_ = 0;
  bool needsReload_ = true;
  bool updating_ = false;
  bool updateAgain_ = false;

  std::map<IndexPath, TableViewCell*> cells_;
  // Sections whose header has been asked for while visible; nullptr when the delegate
  // gave none.
  std::map<int, View*> headers_;
  std::map<std::string, std::vector<std::unique_ptr<TableViewCell>>, std::less<>> reuseQueue_;
  std::optional<IndexPath> selected_;
};

}  // namespace kavro

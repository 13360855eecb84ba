/*
 * Turns the data source's and delegate's answers into a layout made only of heights (sections_),
 * then realises just the cells and headers that cross the bounds, recycling cells through a queue
 * for each reuse identifier. Changes of data source, delegate, row height, offset, frame or window
 * all lead to updateVisibleRows, which guards against reentry and runs a bounded number of
 * updatePass calls. A pass reloads when needsReload_ is set, lays out again when the width
 * changed, removes what left the bounds and realises what came into them. The selection is kept as
 * an index path, so a cell made later still shows it, and a reload clears it.
 */
#include "toolkit/TableView.h"

#include <algorithm>

#include "toolkit/GestureRecognizer.h"

namespace kavro {

double TableViewDelegate::heightForRowAtIndexPath(TableView& tableView, IndexPath) {
  // A delegate that does not size rows gets the table's uniform rowHeight.
  return tableView.rowHeight();
}

TableView::TableView() {
  setUp();
}

TableView::TableView(const Rect& frame) : ScrollView(frame) {
  setUp();
}

void TableView::setUp() {
  setAlwaysBounceVertical(true);
  // The table's own machinery: a tap on a row selects it. The tap does not cancel the
  // touch in the view it began in, so views inside the cell still see it end.
  auto tap = std::make_unique<TapGestureRecognizer>(1, 1);
  tap->setCancelsTouchesInView(false);
  tap->addTarget(
      [this](GestureRecognizer& recognizer) { rowTapped(recognizer.locationInView(this)); });
  // Not through the virtual addGestureRecognizer: subclasses are not built yet.
  View::addGestureRecognizer(std::move(tap));
}

void TableView::setDataSource(TableViewDataSource* dataSource) {
  dataSource_ = dataSource;
  needsReload_ = true;
  // Outside a window the work waits for didMoveToWindow, a resize or a scroll.
  if (window()) updateVisibleRows();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
  tableDelegate_ = delegate;
  ScrollView::setDelegate(delegate);
  needsReload_ = true;
  if (window()) updateVisibleRows();
}

void TableView::setRowHeight(double height) {
  rowHeight_ = height;
  needsReload_ = true;
  if (window()) updateVisibleRows();
}

void TableView::reloadData() {
  needsReload_ = true;
  // Unlike the setters, this updates at once even outside a window.
  updateVisibleRows();
}

// Hands out the most recently queued cell, reset by prepareForReuse; an unknown identifier or an
// empty queue gives nullptr.
std::unique_ptr<TableViewCell> TableView::dequeueReusableCell(std::string_view identifier) {
  auto found = reuseQueue_.find(identifier);
  if (found == reuseQueue_.end() || found->second.empty()) return nullptr;
  std::unique_ptr<TableViewCell> cell = std::move(found->second.back());
  found->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

// --- Layout ---

void TableView::computeLayout() {
  // Example: one section with a 20-point header and two 44-point rows gives headerTop 0 and
  // rowEdges {20, 64, 108}, and the next section starts at 108. Negative counts and heights count
  // as 0.
  std::vector<SectionLayout> sections;
  int count = dataSource_ ? std::max(0, dataSource_->numberOfSections(*this)) : 0;
  double y = 0;
  for (int section = 0; section < count; ++section) {
    SectionLayout layout;
    layout.headerTop = y;
    if (tableDelegate_)
      layout.headerHeight = std::max(0.0, tableDelegate_->heightForHeaderInSection(*this, section));
    y += layout.headerHeight;
    // Reached only with a data source, since count is 0 without one.
    int rows = std::max(0, dataSource_->numberOfRowsInSection(*this, section));
    layout.rowEdges.reserve(static_cast<std::size_t>(rows) + 1);
    layout.rowEdges.push_back(y);
    for (int row = 0; row < rows; ++row) {
      double height = tableDelegate_
                          ? tableDelegate_->heightForRowAtIndexPath(*this, {section, row})
                          : rowHeight_;
      y += std::max(0.0, height);
      layout.rowEdges.push_back(y);
    }
    sections.push_back(std::move(layout));
  }
  sections_ = std::move(sections);
  // Remembered so updatePass can tell when the width changed.
  layoutWidth_ = frame().width();
  setContentSize({layoutWidth_, y});
}

bool TableView::rowExists(IndexPath indexPath) const {
  return indexPath.row >= 0 && indexPath.row < numberOfRows(indexPath.section);
}

int TableView::numberOfRows(int section) const {
  if (section < 0 || section >= numberOfSections()) return 0;
  // rowEdges holds one more entry than there are rows.
  return static_cast<int>(sections_[static_cast<std::size_t>(section)].rowEdges.size()) - 1;
}

Rect TableView::rectForRowAtIndexPath(IndexPath indexPath) const {
  if (!rowExists(indexPath)) return {};
  const auto& edges = sections_[static_cast<std::size_t>(indexPath.section)].rowEdges;
  auto row = static_cast<std::size_t>(indexPath.row);
  return {0, edges[row], frame().width(), edges[row + 1] - edges[row]};
}

Rect TableView::rectForHeaderInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const SectionLayout& layout = sections_[static_cast<std::size_t>(section)];
  return {0, layout.headerTop, frame().width(), layout.headerHeight};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
  if (point.x < 0 || point.x >= frame().width()) return std::nullopt;
  for (int section = 0; section < numberOfSections(); ++section) {
    const auto& edges = sections_[static_cast<std::size_t>(section)].rowEdges;
    // Points over the header (above the first edge) or below the section belong to no row here.
    if (point.y < edges.front() || point.y >= edges.back()) continue;
    // The first row whose bottom lies below the point holds it.
    auto bottom = std::upper_bound(edges.begin() + 1, edges.end(), point.y);
    // With edges {20, 64, 108}, y = 70 finds 108 at index 2, so row 1; y = 64 also gives row 1, so
    // an edge belongs to the row below it. Rows of no height repeat an edge and are never chosen.
    return IndexPath{section, static_cast<int>(bottom - edges.begin()) - 1};
  }
  return std::nullopt;
}

// --- What is shown ---

TableViewCell* TableView::cellForRowAtIndexPath(IndexPath indexPath) const {
  auto found = cells_.find(indexPath);
  return found == cells_.end() ? nullptr : found->second;
}

View* TableView::headerViewForSection(int section) const {
  auto found = headers_.find(section);
  return found == headers_.end() ? nullptr : found->second;
}

// The map orders rows by section, then row, through IndexPath's defaulted comparison.
std::vector<IndexPath> TableView::visibleIndexPaths() const {
  std::vector<IndexPath> paths;
  paths.reserve(cells_.size());
  for (const auto& entry : cells_) paths.push_back(entry.first);
  return paths;
}

std::vector<TableViewCell*> TableView::visibleCells() const {
  std::vector<TableViewCell*> cells;
  cells.reserve(cells_.size());
  for (const auto& entry : cells_) cells.push_back(entry.second);
  return cells;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
  for (const auto& [indexPath, shown] : cells_) {
    // A linear search over the realised cells; a cell that is not realised gives none.
    if (shown == cell) return indexPath;
  }
  return std::nullopt;
}

void TableView::contentOffsetDidChange() {
  updateVisibleRows();
}

void TableView::frameDidChange() {
  updateVisibleRows();
}

void TableView::didMoveToWindow() {
  if (window() && needsReload_) updateVisibleRows();
}

void TableView::updateVisibleRows() {
  if (updating_) {
    // A data source or delegate scrolled or reloaded the table while it was being
    // filled: once this pass is over, another one follows.
    updateAgain_ = true;
    return;
  }
  updating_ = true;
  // Bounded, so a screen that scrolls the table each time a cell shows cannot loop.
  constexpr int kMaximumPasses = 4;
  // If updateAgain_ is still set after the fourth pass, the request is dropped.
  for (int pass = 0; pass < kMaximumPasses; ++pass) {
    updateAgain_ = false;
    updatePass();
    if (!updateAgain_) break;
  }
  updating_ = false;
}

void TableView::updatePass() {
  if (needsReload_) {
    // Cleared before the data source is read, so a reloadData called from inside it sets the flag
    // again and the next pass reloads once more.
    needsReload_ = false;
    forgetAllRows();
    computeLayout();
    // Content that became shorter pulls the offset back up, unless a finger holds it
    // (a pull past the top keeps its negative offset either way).
    Point offset = contentOffset();
    double bottom = maximumContentOffset().y;
    if (!isDragging() && offset.y > bottom) setContentOffset({offset.x, bottom});
  } else if (frame().width() != layoutWidth_) {
    computeLayout();  // heights may follow the width
  }

  // The bounds are the visible content rectangle, the same coordinates the layout uses.
  Rect visible = bounds();
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (rectForRowAtIndexPath(it->first).intersects(visible)) {
      ++it;
      continue;
    }
    TableViewCell* cell = it->second;
    // Erased from the map before being queued, so the map never holds a cell that has left the
    // table.
    it = cells_.erase(it);
    enqueueCell(cell);
  }
  for (auto it = headers_.begin(); it != headers_.end();) {
    if (rectForHeaderInSection(it->first).intersects(visible)) {
      ++it;
      continue;
    }
    View* header = it->second;
    it = headers_.erase(it);
    if (header) header->removeFromSuperview();  // and destroyed
  }
  for (int section = 0; section < numberOfSections(); ++section) {
    const SectionLayout& layout = sections_[static_cast<std::size_t>(section)];
    // Sections run from top to bottom: one ending above the visible top is skipped, and the first
    // one starting at or below the visible bottom ends the loop.
    if (layout.rowEdges.back() <= visible.minY()) continue;
    if (layout.headerTop >= visible.maxY()) break;
    realiseHeader(section, visible);
    realiseRows(section, visible);
  }
}

void TableView::forgetAllRows() {
  // Both maps are emptied before the views are removed, so while removing the table already has no
  // realised rows. The moved-from maps are cleared explicitly because a moved-from map's contents
  // are not specified.
  std::map<IndexPath, TableViewCell*> cells = std::move(cells_);
  cells_.clear();
  for (const auto& entry : cells) enqueueCell(entry.second);
  std::map<int, View*> headers = std::move(headers_);
  headers_.clear();
  for (const auto& entry : headers) {
    if (entry.second) entry.second->removeFromSuperview();
  }
  // Rows may mean something else after a reload, so the selection goes.
  selected_.reset();
}

void TableView::enqueueCell(TableViewCell* cell) {
  std::unique_ptr<View> owned = cell->removeFromSuperview();
  // removeFromSuperview hands back ownership of the cell; without an identifier it is dropped
  // here.
  if (!owned || cell->reuseIdentifier().empty()) return;  // destroyed with `owned`
  auto& queue = reuseQueue_[cell->reuseIdentifier()];
  // A full queue (32 cells) lets the cell be destroyed with `owned`.
  if (queue.size() >= kMaximumQueuedCells) return;
  owned.release();  // the same object as `cell`
  // Re-wrapped because the queue holds TableViewCell pointers, not View pointers.
  queue.push_back(std::unique_ptr<TableViewCell>(cell));
}

void TableView::realiseHeader(int section, const Rect& visible) {
  Rect rect = rectForHeaderInSection(section);
  if (!rect.intersects(visible)) return;
  // A visible header is only moved; a nullptr entry records that the delegate gave none, so it is
  // not asked again while the section stays visible.
  if (auto found = headers_.find(section); found != headers_.end()) {
    if (found->second) found->second->setFrame(rect);
    return;
  }
  std::unique_ptr<View> header =
      tableDelegate_ ? tableDelegate_->viewForHeaderInSection(*this, section) : nullptr;
  View* shown = nullptr;
  if (header) {
    header->setFrame(rect);
    // Above every cell, beneath the screen's own views.
    shown = insertSubview(std::move(header), cells_.size());
  }
  headers_[section] = shown;
}

void TableView::realiseRows(int section, const Rect& visible) {
  const auto& edges = sections_[static_cast<std::size_t>(section)].rowEdges;
  int rows = static_cast<int>(edges.size()) - 1;
  // From the first row whose bottom lies below the visible top.
  auto firstBottom = std::upper_bound(edges.begin() + 1, edges.end(), visible.minY());
  for (int row = static_cast<int>(firstBottom - edges.begin()) - 1;
       row < rows && edges[static_cast<std::size_t>(row)] < visible.maxY(); ++row) {
    IndexPath indexPath{section, row};
    Rect rect = rectForRowAtIndexPath(indexPath);
    if (!rect.intersects(visible)) continue;  // a row of no height
    if (auto found = cells_.find(indexPath); found != cells_.end()) {
      // Only reframed, since a width change may have moved the row.
      found->second->setFrame(rect);
      continue;
    }
    std::unique_ptr<TableViewCell> cell =
        dataSource_ ? dataSource_->cellForRowAtIndexPath(*this, indexPath) : nullptr;
    // A null cell from the data source still gets a plain cell, so the row has a view.
    if (!cell) cell = std::make_unique<TableViewCell>();
    cell->setFrame(rect);
    // Realising a row shows a selection that was made while it was off screen.
    cell->setSelected(selected_ == indexPath);
    TableViewCell* shown = cell.get();
    insertSubview(std::move(cell), 0);
    cells_[indexPath] = shown;
    // Called after the cell is in the map, so cellForRowAtIndexPath inside the callback finds it.
    if (tableDelegate_) tableDelegate_->willDisplayCell(*this, *shown, indexPath);
  }
}

// --- Selection ---

void TableView::selectRow(IndexPath indexPath, Animated animated) {
  if (!rowExists(indexPath)) return;
  // Deselecting the old row first leaves at most one cell shown selected.
  if (selected_ && *selected_ != indexPath) deselectRow(*selected_, animated);
  selected_ = indexPath;
  if (TableViewCell* cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(true, animated);
}

void TableView::deselectRow(IndexPath indexPath, Animated animated) {
  // Only the selected row can be deselected; any other index path is ignored.
  if (selected_ != indexPath) return;
  selected_.reset();
  if (TableViewCell* cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
}

void TableView::rowTapped(Point location) {
  if (!allowsSelection_) return;
  std::optional<IndexPath> row = indexPathForRowAtPoint(location);
  if (!row) return;
  selectRow(*row);
  // Last: the delegate may close the screen and destroy the table.
  if (tableDelegate_) tableDelegate_->didSelectRowAtIndexPath(*this, *row);
}

void TableView::scrollToRow(IndexPath indexPath, TableViewScrollPosition position,
                            Animated animated) {
  if (!rowExists(indexPath)) return;
  Rect rect = rectForRowAtIndexPath(indexPath);
  double height = frame().height();
  double y = rect.minY();
  // Example: a table 400 high and a row spanning 440 to 484: Top gives 440, Middle 462 - 200 = 262
  // and Bottom 484 - 400 = 84, each then clamped to the valid offsets.
  if (position == TableViewScrollPosition::Middle) y = rect.midY() - height / 2;
  if (position == TableViewScrollPosition::Bottom) y = rect.maxY() - height;
  setContentOffset(clampedOffset({contentOffset().x, y}), animated);
}

}  // namespace kavro

/*
 * Lays out stacked card lists statelessly. show first clears the scroll view's existing rows, then
 * adds new rows downward from the top gap and sets the scrollable height from where the last row
 * ends. rows finds the rows again by their type among the scroll view's children, and background
 * picks each card picture from the row's position.
 */
#include "ui/StackedCardList.h"

#include <memory>

namespace kavro {

const char* StackedCardList::background(std::size_t index, std::size_t count) {
  // A single row takes the personal card, although it is both first and last.
  if (count == 1) return "imgTeamPersonal";
  if (index == 0) return "imgTeamBgHeader";
  // With 3 rows: index 0 gets the header, 1 the body, 2 the bottom card.
  if (index + 1 == count) return "imgTeamBgBtn";
  return "imgTeamBgBody";
}

std::vector<StackedCardRow*> StackedCardList::show(ScrollView& list, std::size_t count,
                                                   double rowHeight,
                                                   std::function<void(int)> on_tap_row) {
  // Old rows go first, so calling show twice leaves only the new rows.
  clear(list);
  std::vector<StackedCardRow*> made;
  // Returning here keeps the zero scrollable height that clear just set.
  if (count == 0) return made;
  made.reserve(count);
  const StackedCardRow::Kind kind =
      on_tap_row ? StackedCardRow::Kind::Tappable : StackedCardRow::Kind::Static;
  double top = kTopGap;
  // Rows of 50 points sit at tops 22, 72 and 122.
  for (std::size_t i = 0; i < count; ++i) {
    auto* row = list.add<StackedCardRow>(Rect(kRowX, top, kRowWidth, rowHeight),
                                         background(i, count), kind);
    if (on_tap_row) {
      const int position = static_cast<int>(i);
      row->setTag(position);
      // The button calls a copy of its action, so a tap that rebuilds the list may
      // destroy the very row it came from.
      row->on_tap = [on_tap_row, position] { on_tap_row(position); };
    }
    made.push_back(row);
    top += rowHeight;
  }
  // Those three rows give a scrollable height of 22 + 150 + 20 = 192.
  list.setContentSize({list.frame().width(), top + kBottomGap});
  return made;
}

void StackedCardList::clear(ScrollView& list) {
  // rows returns its own vector, so removing rows here does not disturb the walk.
  for (StackedCardRow* row : rows(list)) row->removeFromSuperview();
  list.setContentSize({list.frame().width(), 0});
}

std::vector<StackedCardRow*> StackedCardList::rows(const ScrollView& list) {
  std::vector<StackedCardRow*> found;
  // Children of other types are skipped, so clear leaves them in place.
  for (const std::unique_ptr<View>& child : list.subviews()) {
    if (auto* row = dynamic_cast<StackedCardRow*>(child.get())) found.push_back(row);
  }
  return found;
}

}  // namespace kavro

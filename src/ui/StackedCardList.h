#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "toolkit/ScrollView.h"
#include "ui/StackedCardRow.h"

namespace kavro {

// The vertical card lists of the grouping and history screens: rows of one height
// stacked without gaps in a scroll view, the first 22 points below the top, with 20
// points of scrollable room after the last. Each row's card picture says where it sits:
// "imgTeamPersonal" for a list of one; otherwise "imgTeamBgHeader" for the first,
// "imgTeamBgBtn" for the last and "imgTeamBgBody" for those between.
//
// The list keeps no state of its own: its rows are the StackedCardRow children of the
// scroll view, and the screen fills them with its labels once they are made.
class StackedCardList {
 public:
  static constexpr double kTopGap = 22;
  static constexpr double kBottomGap = 20;
  static constexpr double kRowX = 10;
  static constexpr double kRowWidth = 300;

  // The card picture of row `index` of `count` rows.
  static const char* background(std::size_t index, std::size_t count);

  // Replaces the rows of `list` with `count` new ones, `rowHeight` points high, and sets
  // the list's scrollable height to end 20 points below the last (0 without rows).
  // With `on_tap_row` the rows react to taps: each carries its position from 0 as its
  // tag, shows the disclosure arrow and calls `on_tap_row` with its position. Without
  // it the rows are static. Returns the rows in order.
  static std::vector<StackedCardRow*> show(ScrollView& list, std::size_t count, double rowHeight,
                                           std::function<void(int position)> on_tap_row = {});
  // Removes every row and makes the scrollable height 0.
  static void clear(ScrollView& list);
  // The rows of `list`, top to bottom.
  static std::vector<StackedCardRow*> rows(const ScrollView& list);
};

}  // namespace kavro

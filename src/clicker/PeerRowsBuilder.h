#pragma once

#include <cstddef>
#include <string>

#include "clicker/ClickerDocument.h"
#include "clicker/ClickerPage.h"
#include "clicker/PeerRowView.h"

namespace kavro {

// The rows of a peer list, appended one by one under the evaluation's card.
//
// The entries form one box of rows; when the list has a divide position d, the header
// "組內互評" opens a second box before entry d. Each row's background picture says where
// it sits in its box (top, middle, bottom, or a box of one), and 20 points of space
// follow the last row.
class PeerRowsBuilder {
 public:
  static constexpr double kFirstRowGap = 10;
  static constexpr double kDivideHeaderHeight = 34;
  static constexpr double kSpaceAfterLastRow = 20;
  // The user whose own entry carries the fire mark instead of the usual tag.
  static constexpr const char* kFireUser = "100726";

  // The background of entry `index` of `count` entries, with the divide position
  // `divide` (0: one box): "imgTeamPersonal" for a list of one and for entry 0 when d is
  // 1, "imgTeamBgHeader" for entry 0, "imgTeamBgBody" for entry d, "imgTeamBgBtn" for the
  // last entry and entry d - 1, "imgTeamBgBody" for the others.
  static std::string rowBackground(std::size_t index, std::size_t count, int divide);
  // The own entry's mark: "fire_background" for the fire user, "imgTag" for anybody else.
  static std::string mineMark(const std::string& belongUser);

  // Appends the row of entry `index` of `list` (with the divide header before it when it
  // is the first entry of the second box, and the space after it when it is the last).
  // The row is tagged with the entry's id and has no tap action yet.
  static PeerRowView* addPeer(ClickerPage& page, const PeerList& list, std::size_t index);
};

}  // namespace kavro

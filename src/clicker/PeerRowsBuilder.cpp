/*
 * Appends peer-list rows one index at a time. A divide position can split the list into two boxes,
 * with a header label in front of the second box. rowBackground picks top, body, bottom or
 * single-box pictures so that each box has closed ends.
 */
#include "clicker/PeerRowsBuilder.h"

#include <memory>

#include "platform/Localizer.h"
#include "toolkit/Label.h"

namespace kavro {

// With count 5 and divide 2: index 0 is the top, 1 the bottom, 2 to 3 are body, and 4 the bottom.
// A count of 1, or index 0 with divide 1, gets the single-box picture. A divide of 0 or less means
// one box.
std::string PeerRowsBuilder::rowBackground(std::size_t index, std::size_t count, int divide) {
  const std::size_t d = divide > 0 ? static_cast<std::size_t>(divide) : 0;
  if (count == 1 || (index == 0 && d == 1)) return "imgTeamPersonal";
  if (index == 0) return "imgTeamBgHeader";
  if (d > 0 && index == d) return "imgTeamBgBody";
  if (index + 1 == count || (d > 0 && index + 1 == d)) return "imgTeamBgBtn";
  return "imgTeamBgBody";
}

std::string PeerRowsBuilder::mineMark(const std::string& belongUser) {
  // Only an entry whose belongUser equals kFireUser gets the fire mark.
  return belongUser == kFireUser ? "fire_background" : "imgTag";
}

PeerRowView* PeerRowsBuilder::addPeer(ClickerPage& page, const PeerList& list, std::size_t index) {
  const PeerEntry& entry = list.entries.at(index);
  const std::size_t count = list.entries.size();
  // A divide position past the entries opens no second box.
  const int divide = list.hasDivideHeader() ? list.dividePosition : 0;

  // The gap is added only for index 0, so rows must be added starting from the first index.
  if (index == 0) page.grow(kFirstRowGap);
  if (divide > 0 && index == static_cast<std::size_t>(divide)) {
    auto* header = page.add(std::make_unique<Label>(
        Rect(PeerRowView::kX + 6, page.contentHeight() + 6, PeerRowView::kWidth - 12, 22)));
    header->setName("divideHeaderLabel");
    header->setText(page.tr("組內互評"));
    header->setFont(Font::boldSystem(14));
    header->setTextColor(Color::gray(0.35));
    page.grow(kDivideHeaderHeight);
  }

  const PeerRowView::Kind kind = entry.isMine ? PeerRowView::Kind::Mine : PeerRowView::Kind::Peer;
  auto row = std::make_unique<PeerRowView>(
      page.contentHeight(), rowBackground(index, count, divide), entry.peerName, kind,
      entry.isEvaluated, mineMark(entry.belongUser), page.localizer());
  // The row carries the entry id's tag so a tap can be matched back to its entry.
  row->setTag(entry.id.tag);
  PeerRowView* added = page.add(std::move(row));
  page.grow(PeerRowView::kHeight);
  // Only the last row adds the trailing space.
  if (index + 1 == count) page.grow(kSpaceAfterLastRow);
  return added;
}

}  // namespace kavro

/*
 * Builds what the confirmation panel shows for a confirmation type from a fixed table: the icon
 * name, the localized title and message, and the localized cancel and confirm titles.
 */
#include "clicker/ConfirmationWording.h"

#include <iterator>
#include <string_view>

#include "platform/Localizer.h"

namespace kavro {

namespace {

struct Wording {
  ConfirmationType type;
  const char* icon;
  std::string_view title;
  std::string_view message;
};

// A page that may still be changed, a grading of a peer, and an answer that is final.
constexpr Wording kWordings[] = {
    {ConfirmationType::Editable, "imgCheck1", "確定要送出答案嗎？",
     "悔改永遠來得及，在題目關閉之前"},
    {ConfirmationType::Evaluation, "imgCheck2", "確定要送出評論嗎？", "評好評滿"},
    {ConfirmationType::Plain, "imgCheckpoint2", "確定要送出答案嗎？", "一言既出駟馬難追"},
};

}  // namespace

ConfirmationContent confirmationContent(const Localizer& localizer, ConfirmationType type) {
  // Starts from the last row (Plain), which is kept when no row matches; the loop keeps the last
  // match, so a repeated type would take its later row.
  const Wording* wording = &kWordings[std::size(kWordings) - 1];
  for (const Wording& candidate : kWordings) {
    if (candidate.type == type) wording = &candidate;
  }
  ConfirmationContent content;
  content.iconName = wording->icon;
  content.title = localizer.localizedString(wording->title);
  content.message = localizer.localizedString(wording->message);
  content.cancelTitle = localizer.localizedString("取消");
  content.confirmTitle = localizer.localizedString("確定");
  return content;
}

}  // namespace kavro

#pragma once

#include <string>
#include <string_view>

#include "clicker/ClickerDocument.h"
#include "clicker/ClickerPage.h"
#include "toolkit/View.h"

namespace kavro {

// The read-only blocks of the student's own evaluation result, under each item's card:
// the score histogram of a scoring item and the comments received on a comment item.
class EvaluationResultBuilder {
 public:
  static constexpr double kRowHeight = 36;
  static constexpr double kNoCommentHeight = 44;

  // One row per option that received votes, in option order: "%d票" as its text and
  // "%d分" (the option's points) as its label; "尚無評分" when no option has votes.
  static void addResultRows(ClickerPage& page, const ClickerQuestion& item);
  // One row per comment received, in order; "尚無評論" when there is none.
  static void addReceivedComments(ClickerPage& page, const ClickerQuestion& item);
  // One centred line with the text of `key` inside a question-body strip (`addNoComment:`).
  static View* addNoComment(ClickerPage& page, std::string_view key);
};

}  // namespace kavro

#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "clicker/ClickerDocument.h"
#include "clicker/ClickerPage.h"
#include "toolkit/Button.h"
#include "toolkit/View.h"

namespace kavro {

// What one question card shows.
struct QuestionCardContent {
  // The header's shown text: the kind ("單選題"), or an item's numbered title ("2.多選題").
  std::string title;
  std::string text;
  bool firstCard = false;
  // Marks shown on the first card only.
  bool reanswer = false;
  bool answered = false;
  std::optional<ClickRestriction> restriction;
  // At most one of these is shown at the right of the header.
  std::string score;                   // the points of a quiz or quiz item, "" for none
  std::optional<double> averagePoint;  // a scoring item of an evaluation result
  std::optional<int> commentCount;     // a comment item of an evaluation result
  // The tag of the scoring and comment labels (the question id).
  int questionTag = 0;
};

// The card-like blocks of the live question page: question cards, the group card, the
// end strip that closes a question block and the send button. Each appends itself at
// the bottom of the page and grows it.
class QuestionCardBuilder {
 public:
  static constexpr double kFirstCardMargin = 22;
  static constexpr double kCardMargin = 2;
  static constexpr double kHeaderHeight = 36;
  static constexpr double kEndStripHeight = 20;
  static constexpr double kSendButtonGap = 20;
  static constexpr double kSendButtonHeight = 44;
  static constexpr double kGroupCardHeight = 44;

  // "至多選3項" for a "MOST" limit, "應選2項" for any other.
  static std::string restrictionText(const Localizer& localizer,
                                     const ClickRestriction& restriction);
  // "總分：10分" on the first card, "10分" on the others.
  static std::string scoreText(const Localizer& localizer, std::string_view score, bool firstCard);

  // Appends a question card; returns the card's view (a direct child of the page).
  static View* addQuestion(ClickerPage& page, const QuestionCardContent& content);
  // Appends the group card: "分組資訊" and the number of members; `onTap` runs on a tap.
  static Button* addGroupInfo(ClickerPage& page, std::size_t memberCount,
                              std::function<void()> onTap);
  // Appends the 20-point strip "imgQBtn".
  static View* addEndBackgroundImageView(ClickerPage& page);
  // Appends the send button 20 points below the last block: "確定" on "imgInput300"
  // calling `onTap`, or, when `locked`, the answered text on "imgInput300G", inactive.
  static Button* addSendButton(ClickerPage& page, std::string_view answeredText, bool locked,
                               std::function<void()> onTap);
};

}  // namespace kavro

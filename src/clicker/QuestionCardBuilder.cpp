/*
 * Appends the blocks of the question page at the page's current bottom. Each block takes
 * page.contentHeight() plus its own margin as its top, adds its views, then calls page.grow with
 * exactly the vertical space it used, so the next block starts right below it. A question card
 * sizes itself from its measured text: a fixed 36-point header holding the kind label, up to three
 * coloured marks and one right-aligned figure, then a read-only text view that detects links. The
 * two text helpers build the localized restriction and score strings that appear in the header.
 */
#include "clicker/QuestionCardBuilder.h"

#include <cmath>
#include <cstdio>

#include "platform/Localizer.h"
#include "platform/TextMeasurer.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"
#include "toolkit/TextView.h"

namespace kavro {

namespace {

constexpr double kCardX = 10;
constexpr double kCardWidth = 300;
constexpr double kTextInset = 8;
const Font kKindFont = Font::boldSystem(15);
const Font kMarkFont = Font::system(12);
const Font kQuestionFont = Font::system(16);

// A small rounded mark after the kind label; returns its right edge.
double addMark(const TextMeasurer& measurer, View& card, double x, const std::string& text,
               std::string name, Color color) {
  // The width is the single-line text width rounded up plus 10 points of padding; for example,
  // text 40.3 wide gives 41 + 10 = 51.
  double width = std::ceil(measurer.measure(text, kMarkFont, 0, 1, 0).width) + 10;
  auto* mark = card.add<Label>(Rect(x, 9, width, 18));
  mark->setName(std::move(name));
  mark->setText(text);
  mark->setFont(kMarkFont);
  mark->setTextColor(Color::white());
  mark->setAlignment(TextAlignment::Center);
  mark->setBackgroundColor(color);
  mark->setCornerRadius(4);
  mark->setClipsToBounds(true);
  // The returned x includes a 4-point gap, so the next mark starts 4 points after this one; with
  // the 51-wide mark at x 100, the next starts at 155.
  return x + width + 4;
}

}  // namespace

std::string QuestionCardBuilder::restrictionText(const Localizer& localizer,
                                                 const ClickRestriction& restriction) {
  auto tr = [&localizer](std::string_view key) { return localizer.localizedString(key); };
  // For example, an isMost() limit of 3 gives tr("至多選") + "3" + tr("項"), and any other limit of 2
  // gives tr("應選") + "2" + tr("項").
  return tr(restriction.isMost() ? "至多選" : "應選") + std::to_string(restriction.number) +
         tr("項");
}

std::string QuestionCardBuilder::scoreText(const Localizer& localizer, std::string_view score,
                                           bool firstCard) {
  auto tr = [&localizer](std::string_view key) { return localizer.localizedString(key); };
  // The full-width colon is added as it stands and is not localized; for score "10" this gives
  // tr("總分") + "：10" + tr("分").
  if (firstCard) return tr("總分") + "：" + std::string(score) + tr("分");
  return std::string(score) + tr("分");
}

View* QuestionCardBuilder::addQuestion(ClickerPage& page, const QuestionCardContent& content) {
  // The first card sits 22 points below the previous block and later cards only 2, so the items of
  // one question read as one block.
  const double margin = content.firstCard ? kFirstCardMargin : kCardMargin;
  const double textWidth = kCardWidth - 2 * kTextInset;
  // The text is 300 - 16 = 284 wide but is measured at 274 wide. For example, a measured height of
  // 40.2 gives 41 + 16 = 57, and the card is then 36 + 57 + 8 = 101 high.
  const double textHeight =
      std::ceil(
          page.textMeasurer().measure(content.text, kQuestionFont, textWidth - 10, 0, 0).height) +
      16;
  const double height = kHeaderHeight + textHeight + 8;

  auto* card = page.add(
      std::make_unique<View>(Rect(0, page.contentHeight() + margin, ClickerPage::kWidth, height)));
  card->setName("questionCard");
  card->add<ImageView>(Rect(kCardX, 0, kCardWidth, kHeaderHeight), "imgQHeader");
  // The body image covers everything below the header, including the 8 points under the text view.
  card->add<ImageView>(Rect(kCardX, kHeaderHeight, kCardWidth, height - kHeaderHeight), "imgQBody");

  const std::string& header = content.title;
  // x moves left to right across the header: the kind label starts at 22, and each label or mark
  // pushes x past itself.
  double x = kCardX + 12;
  double kindWidth = std::ceil(page.textMeasurer().measure(header, kKindFont, 0, 1, 0).width);
  auto* kind = card->add<Label>(Rect(x, 8, kindWidth, 20));
  kind->setName("kindLabel");
  kind->setText(header);
  kind->setFont(kKindFont);
  kind->setTextColor(Color::white());
  x += kindWidth + 6;

  // The marks always come in this order. Reanswer and answered appear on the first card only,
  // while the restriction mark appears on any card that has one.
  if (content.firstCard && content.reanswer) {
    x = addMark(page.textMeasurer(), *card, x, page.tr("開放修改答案"), "reanswerMark",
                Color::rgb255(240, 140, 30));
  }
  if (content.firstCard && content.answered) {
    x = addMark(page.textMeasurer(), *card, x, page.tr("已作答"), "answeredMark",
                Color::rgb255(60, 160, 80));
  }
  if (content.restriction) {
    x = addMark(page.textMeasurer(), *card, x,
                restrictionText(page.localizer(), *content.restriction), "restrictMark",
                Color::rgb255(200, 60, 60));
  }

  std::string right;
  std::string rightName;
  // Only one figure is shown: a non-empty score wins over averagePoint, which wins over
  // commentCount.
  if (!content.score.empty()) {
    right = scoreText(page.localizer(), content.score, content.firstCard);
    rightName = "scoreLabel";
  } else if (content.averagePoint) {
    char buffer[64];
    // The average is shown with two decimals, for example 4.5 becomes "4.50".
    std::snprintf(buffer, sizeof buffer, "%.2f", *content.averagePoint);
    right = buffer + page.tr("分");
    rightName = "averagePointLabel";
  } else if (content.commentCount) {
    right = std::to_string(*content.commentCount) + page.tr("則評論");
    rightName = "commentCountLabel";
  }
  if (!right.empty()) {
    // The figure's box runs from x 198 to 298, ending 12 points before the card's right edge at
    // 310, and the text inside it is right-aligned.
    auto* label = card->add<Label>(Rect(kCardX + kCardWidth - 112, 8, 100, 20));
    // The scoring and comment labels carry the question id, so that grading can update them.
    if (rightName != "scoreLabel") label->setTag(content.questionTag);
    label->setName(std::move(rightName));
    label->setText(std::move(right));
    label->setFont(Font::system(13));
    label->setTextColor(Color::white());
    label->setAlignment(TextAlignment::Right);
  }

  auto* text =
      card->add<TextView>(Rect(kCardX + kTextInset, kHeaderHeight + 4, textWidth, textHeight));
  text->setName("questionTextView");
  text->setEditable(false);
  text->setDetectsLinks(true);
  text->setFont(kQuestionFont);
  text->setTextColor(Color::gray(0.2));
  text->setBackgroundColor(Color::clear());
  text->setText(content.text);

  // The page grows by the margin as well as the card, because the card's top was placed below
  // contentHeight() by that margin.
  page.grow(margin + height);
  return card;
}

Button* QuestionCardBuilder::addGroupInfo(ClickerPage& page, std::size_t memberCount,
                                          std::function<void()> onTap) {
  auto* button = page.add(std::make_unique<Button>(
      Rect(kCardX, page.contentHeight() + kFirstCardMargin, kCardWidth, kGroupCardHeight)));
  button->setBackgroundImage("imgInput300");
  button->setTitle(page.tr("分組資訊"));
  button->setTitleColor(Color::white());
  button->setAction("groupInfoButtonClicked:", std::move(onTap));
  auto* count = button->add<Label>(Rect(kCardWidth - 112, 12, 100, 20));
  count->setName("groupMemberCountLabel");
  count->setText(std::to_string(memberCount) + page.tr("位組員"));
  count->setFont(Font::system(13));
  count->setTextColor(Color::white());
  count->setAlignment(TextAlignment::Right);
  // Growth is 22 + 44 = 66 points.
  page.grow(kFirstCardMargin + kGroupCardHeight);
  return button;
}

View* QuestionCardBuilder::addEndBackgroundImageView(ClickerPage& page) {
  auto* strip = page.add(std::make_unique<ImageView>(
      Rect(kCardX, page.contentHeight(), kCardWidth, kEndStripHeight), "imgQBtn"));
  strip->setName("endStrip");
  page.grow(kEndStripHeight);
  return strip;
}

Button* QuestionCardBuilder::addSendButton(ClickerPage& page, std::string_view answeredText,
                                           bool locked, std::function<void()> onTap) {
  auto* button = page.add(std::make_unique<Button>(
      Rect(kCardX, page.contentHeight() + kSendButtonGap, kCardWidth, kSendButtonHeight)));
  button->setName("sendButton");
  button->setFont(Font::boldSystem(17));
  if (locked) {
    button->setTitle(page.tr(answeredText));
    button->setTitleColor(Color::gray(0.6));
    button->setBackgroundImage("imgInput300G");
    // A locked button gets no tap action and ignores touches.
    button->setUserInteractionEnabled(false);
  } else {
    button->setTitle(page.tr("確定"));
    button->setTitleColor(Color::white());
    button->setBackgroundImage("imgInput300");
    button->on_tap = std::move(onTap);
  }
  // The gap counts twice, above and below: 20 + 44 + 20 = 84, so the page content ends 20 points
  // under the button.
  page.grow(2 * kSendButtonGap + kSendButtonHeight);
  return button;
}

}  // namespace kavro

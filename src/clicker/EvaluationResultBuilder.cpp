/*
 * Appends the read-only evaluation result blocks to a ClickerPage as strips stacked in call order.
 * Each strip is an image view placed at the page's current content height, and the page then grows
 * by the strip's height. Vote rows and comment rows fall back to addNoComment when there is
 * nothing to list. Comment rows are as tall as their text, measured at a fixed width.
 */
#include "clicker/EvaluationResultBuilder.h"

#include <cmath>
#include <memory>

#include "platform/Localizer.h"
#include "platform/TextMeasurer.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"

namespace kavro {

namespace {

constexpr double kX = 10;
constexpr double kWidth = 300;
const Font kCommentFont = Font::system(15);

// Places the strip at the current content height, then grows the page so the next strip starts
// right below it; callers add their labels inside the returned strip, in its own coordinates.
View* addStrip(ClickerPage& page, double height, std::string name) {
  auto* strip = page.add(
      std::make_unique<ImageView>(Rect(kX, page.contentHeight(), kWidth, height), "imgQBody"));
  strip->setName(std::move(name));
  page.grow(height);
  return strip;
}

}  // namespace

void EvaluationResultBuilder::addResultRows(ClickerPage& page, const ClickerQuestion& item) {
  bool any = false;
  for (const ClickerOption& option : item.options) {
    // Options with no votes value, or with zero or fewer votes, get no row; `any` stays false when
    // every option is skipped or the list is empty, and only then is the placeholder shown.
    if (!option.votes || *option.votes <= 0) continue;
    any = true;
    View* row = addStrip(page, kRowHeight, "resultRow");
    auto* votes = row->add<Label>(Rect(20, 8, 180, 20));
    votes->setName("resultRowText");
    votes->setText(std::to_string(*option.votes) + page.tr("票"));
    votes->setFont(Font::system(15));
    votes->setTextColor(Color::gray(0.2));
    auto* points = row->add<Label>(Rect(200, 8, 80, 20));
    points->setName("resultRowLabel");
    // An option without points shows 0.
    points->setText(std::to_string(option.points.value_or(0)) + page.tr("分"));
    points->setFont(Font::boldSystem(15));
    points->setTextColor(Color::rgb255(23, 98, 173));
    points->setAlignment(TextAlignment::Right);
  }
  if (!any) addNoComment(page, "尚無評分");
}

void EvaluationResultBuilder::addReceivedComments(ClickerPage& page, const ClickerQuestion& item) {
  if (item.comments.empty()) {
    addNoComment(page, "尚無評論");
    return;
  }
  // 300 minus 40 gives 260, which matches the label's x of 20 and leaves 20 on each side.
  constexpr double kTextWidth = kWidth - 40;
  for (const std::string& comment : item.comments) {
    // Rounding up keeps fractional text heights from clipping the last line; a measured 37.2
    // becomes 38, giving a 54-high strip with 8 above and 8 below.
    const double textHeight =
        std::ceil(page.textMeasurer().measure(comment, kCommentFont, kTextWidth, 0, 0).height);
    View* row = addStrip(page, textHeight + 16, "commentRow");
    auto* text = row->add<Label>(Rect(20, 8, kTextWidth, textHeight));
    text->setName("commentRowText");
    text->setText(comment);
    text->setNumberOfLines(0);
    text->setFont(kCommentFont);
    text->setTextColor(Color::gray(0.2));
  }
}

// The key is localized through page.tr; the label is inset 10 on each side, so it is 280 wide.
View* EvaluationResultBuilder::addNoComment(ClickerPage& page, std::string_view key) {
  View* strip = addStrip(page, kNoCommentHeight, "noCommentRow");
  auto* line = strip->add<Label>(Rect(10, 12, kWidth - 20, 20));
  line->setName("noCommentLabel");
  line->setText(page.tr(key));
  line->setFont(Font::system(15));
  line->setTextColor(Color::gray(0.5));
  line->setAlignment(TextAlignment::Center);
  return strip;
}

}  // namespace kavro

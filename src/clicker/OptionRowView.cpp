/*
 * Lays out one choice option as three stacked pictures: a top edge, a body that stretches with the
 * text, and a bottom edge. An index label and a wrapping text label sit on top of them. The height
 * comes from measuring the text at a fixed width. setChosen swaps all three pictures and both text
 * colours between the selected and unselected looks.
 */
#include "clicker/OptionRowView.h"

#include <algorithm>
#include <cmath>

#include "platform/TextMeasurer.h"

namespace kavro {

namespace {

constexpr double kTextX = 46;
// 300 - 46 - 12 = 242 points of text width.
constexpr double kTextWidth = OptionRowView::kWidth - kTextX - 12;
constexpr double kMinimumTextHeight = 22;

Font optionFont() {
  return Font::system(15);
}

}  // namespace

double OptionRowView::heightFor(const TextMeasurer& measurer, const std::string& text) {
  double textHeight = measurer.measure(text, optionFont(), kTextWidth, 0, 0).height;
  // The height is 16 for the edges, plus at least 22 for the text, plus 8 of padding: a text
  // measured 18 tall gives 46, and one measured 39.5 tall gives 64.
  return 2 * kEdge + std::max(kMinimumTextHeight, std::ceil(textHeight)) + 8;
}

OptionRowView::OptionRowView(const TextMeasurer& measurer, double top, std::string label,
                             std::string text) {
  const double height = heightFor(measurer, text);
  setFrame(Rect(kX, top, kWidth, height));
  setName("optionRow");
  header_ = add<ImageView>(Rect(0, 0, kWidth, kEdge));
  // The body fills exactly the space between the two 8-high edges.
  body_ = add<ImageView>(Rect(0, kEdge, kWidth, height - 2 * kEdge));
  bottom_ = add<ImageView>(Rect(0, height - kEdge, kWidth, kEdge));
  indexLabel_ = add<Label>(Rect(12, kEdge + 4, kTextX - 14, kMinimumTextHeight));
  indexLabel_->setName("optionIndexLabel");
  indexLabel_->setText(std::move(label));
  indexLabel_->setFont(Font::boldSystem(15));
  textLabel_ = add<Label>(Rect(kTextX, kEdge + 4, kTextWidth, height - 2 * kEdge - 8));
  textLabel_->setName("optionTextLabel");
  textLabel_->setText(std::move(text));
  textLabel_->setFont(optionFont());
  textLabel_->setNumberOfLines(0);
  // The row starts unchosen, so its pictures and colours are set before it is first shown;
  // setChosen also keeps the Button's selected state in step.
  setChosen(false);
}

void OptionRowView::setChosen(bool chosen) {
  chosen_ = chosen;
  setSelected(chosen);
  header_->setImageName(chosen ? "imgOptionHeaderS" : "imgOptionHeader");
  body_->setImageName(chosen ? "imgOptionBodyS" : "imgOptionBody");
  bottom_->setImageName(chosen ? "imgOptionBtnS" : "imgOptionBtn");
  const Color textColor = chosen ? Color::white() : Color::gray(0.6);
  indexLabel_->setTextColor(textColor);
  textLabel_->setTextColor(textColor);
}

}  // namespace kavro

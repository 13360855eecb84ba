/*
 * Lays out a table row as a grey selection background and a content view filling the cell, with a
 * text label made on demand inside the content view. Frame and accessory changes rerun
 * layoutParts; selection, highlight and style changes rerun updateSelectedBackground, which shows
 * the background only through its alpha.
 */
#include "toolkit/TableViewCell.h"

#include <algorithm>

#include "toolkit/Animation.h"
#include "toolkit/Application.h"
#include "toolkit/Label.h"

namespace kavro {

namespace {
constexpr Color kSelectedBackgroundColor = Color::rgb255(217, 217, 217);
}

TableViewCell::TableViewCell(std::string reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::white());
  selectedBackgroundView_ = add<View>();
  selectedBackgroundView_->setBackgroundColor(kSelectedBackgroundColor);
  // Turned off so View::hitTest skips this view and touches reach the cell instead.
  selectedBackgroundView_->setUserInteractionEnabled(false);
  selectedBackgroundView_->setAlpha(0);
  contentView_ = add<View>();
  layoutParts();
}

Label* TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = contentView_->add<Label>();
    // Laid out at once, or the new label would wait for the next frame change to get its frame.
    layoutParts();
  }
  return textLabel_;
}

void TableViewCell::setSelected(bool selected, Animated animated) {
  selected_ = selected;
  updateSelectedBackground(animated);
}

void TableViewCell::setHighlighted(bool highlighted, Animated animated) {
  highlighted_ = highlighted;
  updateSelectedBackground(animated);
}

void TableViewCell::setSelectionStyle(SelectionStyle style) {
  selectionStyle_ = style;
  updateSelectedBackground(Animated::No);
}

void TableViewCell::setAccessory(Accessory accessory) {
  accessory_ = accessory;
  layoutParts();
}

void TableViewCell::prepareForReuse() {
  selected_ = false;
  highlighted_ = false;
  updateSelectedBackground(Animated::No);
}

void TableViewCell::frameDidChange() {
  layoutParts();
}

void TableViewCell::layoutParts() {
  Rect whole({0, 0}, frame().size);
  selectedBackgroundView_->setFrame(whole);
  // Example: a 320 by 44 cell with a disclosure indicator gets a content view 287 wide and a label
  // at x 15, 257 wide; std::max keeps widths at zero in narrow cells.
  double accessory = accessory_ == Accessory::None ? 0 : kAccessoryWidth;
  double contentWidth = std::max(0.0, whole.width() - accessory);
  contentView_->setFrame({0, 0, contentWidth, whole.height()});
  if (textLabel_) {
    textLabel_->setFrame(
        {kTextMargin, 0, std::max(0.0, contentWidth - 2 * kTextMargin), whole.height()});
  }
}

void TableViewCell::updateSelectedBackground(Animated animated) {
  bool shown = (selected_ || highlighted_) && selectionStyle_ != SelectionStyle::None;
  double alpha = shown ? 1 : 0;
  Application* app = application();
  // With no application there is no main loop to animate on, so the alpha changes at once.
  if (animated == Animated::Yes && app) {
    Animation::animate(app->mainLoop(), Animation::kMove,
                       [&] { selectedBackgroundView_->setAlpha(alpha); });
  } else {
    selectedBackgroundView_->setAlpha(alpha);
  }
}

}  // namespace kavro

/*
 * Builds one card row. A background picture fills the whole frame. A tappable row also gets the
 * disclosure arrow, centred vertically near its right edge. A static row turns off user
 * interaction and gets no arrow, which leaves its indicator null.
 */
#include "ui/StackedCardRow.h"

namespace kavro {

namespace {

constexpr double kIndicatorWidth = 10;
constexpr double kIndicatorHeight = 16;
constexpr double kIndicatorRightInset = 14;

}  // namespace

StackedCardRow::StackedCardRow(const Rect& frame, std::string background, Kind kind)
    : Button(frame), kind_(kind) {
  setName("stackedCardRow");
  const Size size = frame.size;
  background_ = add<ImageView>(Rect(0, 0, size.width, size.height), std::move(background));
  background_->setName("cardBackgroundImageView");
  if (kind == Kind::Static) {
    // Turning off interaction lets touches pass through to the scroll view.
    setUserInteractionEnabled(false);
    return;
  }
  // A 300 by 60 row puts the 10 by 16 arrow at x 300 - 14 - 10 = 276 and y (60 - 16) / 2 = 22.
  indicator_ =
      add<ImageView>(Rect(size.width - kIndicatorRightInset - kIndicatorWidth,
                          (size.height - kIndicatorHeight) / 2, kIndicatorWidth, kIndicatorHeight),
                     "imgIndicator");
  indicator_->setName("imgIndicator");
}

}  // namespace kavro

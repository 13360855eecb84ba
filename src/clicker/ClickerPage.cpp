/*
 * Lays blocks out on the scrolling view: its content height is where the next block starts, and a
 * block changed in mid-page shifts the children below it and the page height by the same amount.
 */
#include "clicker/ClickerPage.h"

#include <algorithm>

namespace kavro {

void ClickerPage::setContentHeight(double height) {
  scrollView_.setContentSize({kWidth, std::max(0.0, height)});
}

void ClickerPage::redrawEverythingBelowY(double y, double height, RedrawDirection direction) {
  const double d = direction == RedrawDirection::Up ? -height : height;
  for (const auto& child : scrollView_.subviews()) {
    Rect frame = child->frame();
    // Only tops more than a point below y move: with y = 100, a child at 101.5 moves but one at
    // 100.8 stays.
    if (frame.origin.y > y + 1) {
      frame.origin.y += d;
      child->setFrame(frame);
    }
  }
  grow(d);
}

std::size_t ClickerPage::indexAfter(const View* child) const {
  const auto& children = scrollView_.subviews();
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i].get() == child) return i + 1;
  }
  return children.size();
}

void ClickerPage::clear() {
  scrollView_.removeAllSubviews();
  setContentHeight(0);
  scrollView_.setContentOffset({0, 0});
}

}  // namespace kavro

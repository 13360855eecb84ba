#pragma once

#include <cstddef>
#include <memory>

#include <string>
#include <string_view>

#include "platform/Localizer.h"
#include "platform/TextMeasurer.h"
#include "toolkit/ScrollView.h"

namespace kavro {

// Which way a block in the middle of the page moves the blocks below it.
enum class RedrawDirection { Up, Down };

// The page of the live question screen: blocks stacked top to bottom on one scrolling
// view. A block is a set of direct children of the scrolling view, placed at the current
// content height, which then grows by the block's height. Inserting, growing or removing
// a block in the middle moves everything below it (redrawEverythingBelowY).
class ClickerPage {
 public:
  // The width of the screen the page was laid out for.
  static constexpr double kWidth = 320;

  // The builders' texts come from `localizer` and are measured with `measurer` (the
  // application's), which outlive the page.
  ClickerPage(ScrollView& scrollView, const Localizer& localizer, const TextMeasurer& measurer)
      : scrollView_(scrollView), localizer_(localizer), measurer_(measurer) {}

  ScrollView& scrollView() const { return scrollView_; }
  const Localizer& localizer() const { return localizer_; }
  const TextMeasurer& textMeasurer() const { return measurer_; }
  // The shown text of a fixed text.
  std::string tr(std::string_view key) const { return localizer_.localizedString(key); }
  // Where the next block starts.
  double contentHeight() const { return scrollView_.contentSize().height; }
  void setContentHeight(double height);
  // Grows the page by `height` after a block has been placed at the old content height.
  void grow(double height) { setContentHeight(contentHeight() + height); }

  template <typename T>
  T* add(std::unique_ptr<T> view) {
    return scrollView_.addSubview(std::move(view));
  }
  // Adds `view` directly after `after` in child order (at the end when `after` is not a
  // child), so that the children stay in page order.
  template <typename T>
  T* insertAfter(std::unique_ptr<T> view, const View* after) {
    T* raw = view.get();
    scrollView_.insertSubview(std::move(view), indexAfter(after));
    return raw;
  }

  // Moves every child whose top edge lies more than `y` + 1 points down by `height` (up
  // or down) and grows or shrinks the page by the same amount.
  void redrawEverythingBelowY(double y, double height, RedrawDirection direction);

  // Removes every block and scrolls back to the top.
  void clear();

 private:
  std::size_t indexAfter(const View* child) const;

  ScrollView& scrollView_;
  const Localizer& localizer_;
  const TextMeasurer& measurer_;
};

}  // namespace kavro

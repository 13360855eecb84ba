#pragma once

#include <string>

#include "clicker/ClickerPage.h"
#include "toolkit/TextView.h"

namespace kavro {

// An answer box of the page: a background, the "imgOptionAns" frame and a text box, all
// three direct children of the page tagged alike (the question id of an essay, the option
// id of an "other" option's free text). An empty open box shows the hint as real text in
// the hint colour.
class AnswerBox {
 public:
  static constexpr double kHeight = 100;
  static constexpr Color kTypedColor = Color::gray(0.2);
  static constexpr Color kHintColor = Color::gray(0.6);

  // Builds a box at `top`, without growing the page or moving anything; its views follow
  // `after` in child order (nullptr: at the end). An editable box with an empty `text`
  // shows `hint`.
  static TextView* build(ClickerPage& page, double top, int tag, bool editable,
                         const std::string& text, const std::string& hint,
                         TextViewDelegate* delegate, const View* after = nullptr);

  // The background of the box tagged `tag` (its top edge and height are the block's), or
  // nullptr.
  static View* background(const ClickerPage& page, int tag);
  // Removes the box tagged `tag`, pulling everything below it up by its height. False
  // when there is none.
  static bool remove(ClickerPage& page, int tag);
};

}  // namespace kavro

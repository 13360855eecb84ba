#pragma once

#include <string>

#include "platform/TextMeasurer.h"
#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"

namespace kavro {

// One option of a choice question: its label ("1."), its text, and a look that shows
// whether it is chosen. The row is tagged with the option id; a tap on it calls on_tap
// (set only while the question is open).
class OptionRowView : public Button {
 public:
  static constexpr double kX = 10;
  static constexpr double kWidth = 300;
  static constexpr double kEdge = 8;  // the header and bottom strips

  // A row showing `label` and `text` at the top edge `top` of the page.
  OptionRowView(const TextMeasurer& measurer, double top, std::string label, std::string text);
  const char* className() const override { return "OptionRowView"; }

  // The height a row needs for `text`.
  static double heightFor(const TextMeasurer& measurer, const std::string& text);

  bool isChosen() const { return chosen_; }
  // The selected look ("imgOptionHeaderS" ..., white texts) or the unselected one
  // ("imgOptionHeader" ..., grey texts).
  void setChosen(bool chosen);

  Label* indexLabel() const { return indexLabel_; }
  Label* textLabel() const { return textLabel_; }
  ImageView* headerImageView() const { return header_; }
  ImageView* bodyImageView() const { return body_; }
  ImageView* bottomImageView() const { return bottom_; }

 private:
  ImageView* header_ = nullptr;
  ImageView* body_ = nullptr;
  ImageView* bottom_ = nullptr;
  Label* indexLabel_ = nullptr;
  Label* textLabel_ = nullptr;
  bool chosen_ = false;
};

}  // namespace kavro

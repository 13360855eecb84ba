#pragma once

#include <string>

#include "toolkit/Button.h"
#include "toolkit/ImageView.h"

namespace kavro {

// One row of a stacked card list: a card picture that fills the row, the screen's own
// content over it and, on a row that reacts to taps, the disclosure arrow "imgIndicator"
// at its right end. A row that does not react lets touches through to the list.
class StackedCardRow : public Button {
 public:
  enum class Kind { Tappable, Static };

  StackedCardRow(const Rect& frame, std::string background, Kind kind);
  const char* className() const override { return "StackedCardRow"; }

  Kind kind() const { return kind_; }
  ImageView* backgroundImageView() const { return background_; }
  // Null on a static row.
  ImageView* indicatorImageView() const { return indicator_; }

 private:
  Kind kind_;
  ImageView* background_ = nullptr;
  ImageView* indicator_ = nullptr;
};

}  // namespace kavro

#pragma once

#include <string>

#include "toolkit/ImageView.h"
#include "toolkit/Label.h"
#include "toolkit/View.h"

namespace kavro {

// What a list screen shows instead of its list when the service sent nothing to list: a
// picture and, under it, a hint (a bold title and an optional grey subtitle), centred on
// the screen's width. The view is named "emptyStateView", its labels "hintTitleLabel" and
// "hintSubTitleLabel". It lets every touch through to the views behind it, so that the
// list under it can still be pulled to reload.
class EmptyStateView : public View {
 public:
  // The picture every empty list shows unless its screen chooses another.
  static constexpr const char* kPicture = "imgLessonlistEmpty";

  // Where the pieces sit inside the view. A screen whose subtitle is long may widen it.
  struct Layout {
    Rect picture{110, 60, 100, 100};
    Rect title{20, 180, 280, 24};
    Rect subtitle{20, 208, 280, 20};
  };

  explicit EmptyStateView(const Rect& frame) : EmptyStateView(frame, Layout{}) {}
  EmptyStateView(const Rect& frame, const Layout& layout);
  const char* className() const override { return "EmptyStateView"; }

  // Shows the hint; texts are shown as given (callers pass them through tr()). Without a
  // subtitle the subtitle label is hidden.
  void setHint(std::string title, std::string subtitle = {});
  void setPicture(std::string name) { pictureImageView_->setImageName(std::move(name)); }

  ImageView* pictureImageView() const { return pictureImageView_; }
  Label* hintTitleLabel() const { return hintTitleLabel_; }
  Label* hintSubTitleLabel() const { return hintSubTitleLabel_; }

 private:
  ImageView* pictureImageView_ = nullptr;
  Label* hintTitleLabel_ = nullptr;
  Label* hintSubTitleLabel_ = nullptr;
};

}  // namespace kavro

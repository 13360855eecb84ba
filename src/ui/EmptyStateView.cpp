/*
 * Builds the picture and the two hint labels once from a Layout, with touches turned off for the
 * whole view. setHint then changes only the texts and whether the subtitle shows.
 */
#include "ui/EmptyStateView.h"

namespace kavro {

EmptyStateView::EmptyStateView(const Rect& frame, const Layout& layout) : View(frame) {
  setName("emptyStateView");
  setUserInteractionEnabled(false);
  pictureImageView_ = add<ImageView>(layout.picture, kPicture);
  pictureImageView_->setName("emptyStateImageView");
  hintTitleLabel_ = add<Label>(layout.title);
  hintTitleLabel_->setName("hintTitleLabel");
  hintTitleLabel_->setAlignment(TextAlignment::Center);
  hintTitleLabel_->setFont(Font::boldSystem(16));
  hintSubTitleLabel_ = add<Label>(layout.subtitle);
  hintSubTitleLabel_->setName("hintSubTitleLabel");
  hintSubTitleLabel_->setAlignment(TextAlignment::Center);
  hintSubTitleLabel_->setFont(Font::system(13));
  hintSubTitleLabel_->setTextColor(Color::gray(0.45));
}

void EmptyStateView::setHint(std::string title, std::string subtitle) {
  hintTitleLabel_->setText(std::move(title));
  // The emptiness check has to come before the move on the next line, after which the contents of
  // subtitle are unspecified.
  hintSubTitleLabel_->setHidden(subtitle.empty());
  hintSubTitleLabel_->setText(std::move(subtitle));
}

}  // namespace kavro

/*
 * A fixed-size white panel, hidden when created, with an icon, a bold title, a two-line gray
 * subtitle and a cancel and a confirm button along its bottom; showFor fills the icon and texts
 * for a confirmation type and reveals it. The buttons only forward taps to the on_cancel and
 * on_confirm callbacks the owner sets.
 */
#include "clicker/ConfirmPanel.h"

#include "platform/Localizer.h"

namespace kavro {

ConfirmPanel::ConfirmPanel(const Localizer& localizer) : localizer_(localizer) {
  auto tr = [&localizer](std::string_view key) { return localizer.localizedString(key); };

  setName("popUpView");
  // Centered in a 320-point width: (320 - 280) / 2 = 20 points from the left, 140 from the top.
  setFrame(Rect((320 - kSize.width) / 2, 140, kSize.width, kSize.height));
  setBackgroundColor(Color::white());
  setCornerRadius(8);
  setClipsToBounds(true);
  // Stays hidden until showFor is called.
  setHidden(true);

  icon_ = add<ImageView>(Rect((kSize.width - 64) / 2, 20, 64, 64));
  icon_->setName("popUpIconImageView");
  title_ = add<Label>(Rect(10, 96, kSize.width - 20, 24));
  title_->setName("popUpTitleLabel");
  title_->setFont(Font::boldSystem(17));
  title_->setAlignment(TextAlignment::Center);
  subtitle_ = add<Label>(Rect(10, 124, kSize.width - 20, 40));
  subtitle_->setName("popUpSubtitleLabel");
  subtitle_->setFont(Font::system(13));
  subtitle_->setTextColor(Color::gray(0.45));
  subtitle_->setAlignment(TextAlignment::Center);
  subtitle_->setNumberOfLines(2);

  // The two buttons split the bottom 56 points side by side: each is 140 wide, at y = 250 - 56 =
  // 194.
  const double half = kSize.width / 2;
  cancel_ = add<Button>(Rect(0, kSize.height - 56, half, 56));
  cancel_->setTitle(tr("取消"));
  cancel_->setTitleColor(Color::gray(0.4));
  // An unset callback makes the tap do nothing.
  cancel_->setAction("popUpCancelButtonClicked:", [this] {
    if (on_cancel) on_cancel();
  });
  confirm_ = add<Button>(Rect(half, kSize.height - 56, half, 56));
  confirm_->setTitle(tr("確定"));
  confirm_->setTitleColor(Color::white());
  confirm_->setBackgroundColor(Color::rgb255(23, 98, 173));
  confirm_->setAction("popUpConfirmButtonClicked:", [this] {
    if (on_confirm) on_confirm();
  });
}

void ConfirmPanel::showFor(ConfirmationType type) {
  auto tr = [this](std::string_view key) { return localizer_.localizedString(key); };
  // The texts are looked up through the localizer on each call rather than once at construction.
  switch (type) {
    case ConfirmationType::Editable:
      icon_->setImageName("imgCheck1");
      title_->setText(tr("確定要送出答案嗎？"));
      subtitle_->setText(tr("悔改永遠來得及，在題目關閉之前"));
      break;
    case ConfirmationType::Evaluation:
      icon_->setImageName("imgCheck2");
      title_->setText(tr("確定要送出評論嗎？"));
      subtitle_->setText(tr("評好評滿"));
      break;
    case ConfirmationType::Plain:
      icon_->setImageName("imgCheckpoint2");
      title_->setText(tr("確定要送出答案嗎？"));
      subtitle_->setText(tr("一言既出駟馬難追"));
      break;
  }
  setHidden(false);
}

}  // namespace kavro

/*
 * Builds the dimming layer and its panel once in the constructor, all hidden, then only switches
 * between states. show() refills the icon, texts and buttons from a ConfirmationContent and
 * unhides the panel and then the layer. showDimmingOnly() and hide() change visibility alone, so
 * whatever the last show() put in the views stays there. Presses of the two buttons go to
 * on_cancel and on_confirm when those are set.
 */
#include "ui/ConfirmationPanel.h"

#include "toolkit/Window.h"

namespace kavro {

namespace {

constexpr double kPanelTop = 140;
constexpr double kButtonHeight = 56;

}  // namespace

// The layer spans the whole screen from its origin and starts hidden, so adding it to a screen
// shows nothing until show() or showDimmingOnly().
ConfirmationPanel::ConfirmationPanel() : View(Rect({0, 0}, Window::kScreenSize)) {
  setName("loadingBlackBackgroundView");
  setBackgroundColor(Color::black(0.5));
  setHidden(true);

  const Size size = kPanelSize;
  panel_ = add<View>(
      Rect((Window::kScreenSize.width - size.width) / 2, kPanelTop, size.width, size.height));
  panel_->setName("popUpView");
  panel_->setBackgroundColor(Color::white());
  panel_->setCornerRadius(8);
  panel_->setClipsToBounds(true);
  panel_->setHidden(true);

  // The 64-point icon is centred across the 280-point panel: (280 - 64) / 2 = 108.
  icon_ = panel_->add<ImageView>(Rect((size.width - 64) / 2, 20, 64, 64));
  icon_->setName("popUpIconImageView");
  title_ = panel_->add<Label>(Rect(10, 96, size.width - 20, 24));
  title_->setName("popUpTitleLabel");
  title_->setFont(Font::boldSystem(17));
  title_->setAlignment(TextAlignment::Center);
  message_ = panel_->add<Label>(Rect(10, 124, size.width - 20, 40));
  message_->setName("popUpSubtitleLabel");
  message_->setFont(Font::system(13));
  message_->setTextColor(Color::gray(0.45));
  message_->setAlignment(TextAlignment::Center);
  message_->setNumberOfLines(2);

  const double half = size.width / 2;
  // Both buttons start side by side along the panel's bottom edge, each 140 wide at y = 250 - 56 =
  // 194. show() later widens the confirm button when there is no cancel title.
  cancel_ = panel_->add<Button>(Rect(0, size.height - kButtonHeight, half, kButtonHeight));
  cancel_->setTitleColor(Color::gray(0.4));
  // The callback is looked up at press time, so on_cancel may be set after construction. An unset
  // one makes the press do nothing.
  cancel_->setAction("popUpCancelButtonClicked:", [this] {
    if (on_cancel) on_cancel();
  });
  confirm_ = panel_->add<Button>(Rect(half, size.height - kButtonHeight, half, kButtonHeight));
  confirm_->setTitleColor(Color::white());
  confirm_->setBackgroundColor(Color::rgb255(23, 98, 173));
  confirm_->setAction("popUpConfirmButtonClicked:", [this] {
    if (on_confirm) on_confirm();
  });
}

void ConfirmationPanel::show(const ConfirmationContent& content) {
  icon_->setImage(content.iconImage);
  // A decoded picture wins: the name is cleared whenever iconImage is set.
  icon_->setImageName(content.iconImage ? std::string() : content.iconName);
  icon_->setHidden(!content.iconImage && content.iconName.empty());
  title_->setText(content.title);
  message_->setText(content.message);

  const double width = kPanelSize.width;
  const bool twoButtons = !content.cancelTitle.empty();
  cancel_->setTitle(content.cancelTitle);
  cancel_->setHidden(!twoButtons);
  Rect confirmFrame = confirm_->frame();
  // Without a cancel title the confirm button spans 0 to 280. With one it takes the right half,
  // 140 to 280, beside the cancel button.
  confirmFrame.origin.x = twoButtons ? width / 2 : 0;
  confirmFrame.size.width = twoButtons ? width / 2 : width;
  confirm_->setFrame(confirmFrame);
  confirm_->setTitle(content.confirmTitle);

  panel_->setHidden(false);
  setHidden(false);
}

void ConfirmationPanel::showDimmingOnly() {
  panel_->setHidden(true);
  setHidden(false);
}

void ConfirmationPanel::hide() {
  panel_->setHidden(true);
  setHidden(true);
}

}  // namespace kavro

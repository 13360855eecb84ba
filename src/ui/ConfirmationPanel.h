#pragma once

#include <functional>
#include <string>

#include "platform/Image.h"
#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"
#include "toolkit/View.h"

namespace kavro {

// What the confirmation panel shows, as shown (already localised).
struct ConfirmationContent {
  // The icon: a named picture, or a decoded one (which wins); neither hides the icon.
  std::string iconName;
  ImagePtr iconImage;
  std::string title;
  std::string message;
  // The left button; empty for a panel with the confirm button alone, across its width.
  std::string cancelTitle;
  std::string confirmTitle;
};

// The dimming layer over the whole screen (`loadingBlackBackgroundView`) with the
// confirmation panel (`popUpView`) on it: an icon, a title, a message and the buttons
// `popUpCancelButton` and `popUpConfirmButton`. A screen adds it to its root view once,
// above everything the layer must cover.
//
// Three states: hidden; the panel over the layer (show); the layer alone (hidePanel, while
// the request the panel confirmed runs, or before a reply opens the panel). hide() puts
// both away. The buttons only report; what they close is the screen's decision.
class ConfirmationPanel : public View {
 public:
  static constexpr Size kPanelSize{280, 250};

  ConfirmationPanel();
  const char* className() const override { return "ConfirmationPanel"; }

  std::function<void()> on_confirm;
  std::function<void()> on_cancel;

  // Fills the panel with `content` and shows it over the layer.
  void show(const ConfirmationContent& content);
  // The layer alone.
  void showDimmingOnly();
  void hidePanel() { panel_->setHidden(true); }
  void hide();
  bool isPanelShown() const { return !isHidden() && !panel_->isHidden(); }

  View* panel() const { return panel_; }
  ImageView* iconImageView() const { return icon_; }
  Label* titleLabel() const { return title_; }
  Label* messageLabel() const { return message_; }
  Button* confirmButton() const { return confirm_; }
  Button* cancelButton() const { return cancel_; }

 private:
  View* panel_ = nullptr;
  ImageView* icon_ = nullptr;
  Label* title_ = nullptr;
  Label* message_ = nullptr;
  Button* confirm_ = nullptr;
  Button* cancel_ = nullptr;
};

}  // namespace kavro

#pragma once

#include <functional>

#include "clicker/ClickerDocument.h"
#include "platform/Localizer.h"
#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"

namespace kavro {

// The confirmation panel (`popUpView`) shown over the dimming layer before answers are
// sent: an icon, a title and a subtitle chosen by the confirmation type, and the buttons
// `popUpConfirmButton` and `popUpCancelButton`.
class ConfirmPanel : public View {
 public:
  static constexpr Size kSize{280, 250};

  // Its texts come from `localizer`, which outlives the panel.
  explicit ConfirmPanel(const Localizer& localizer);
  const char* className() const override { return "ConfirmPanel"; }

  std::function<void()> on_confirm;
  std::function<void()> on_cancel;

  // Sets the icon and the texts for `type`.
  void showFor(ConfirmationType type);

  ImageView* iconImageView() const { return icon_; }
  Label* titleLabel() const { return title_; }
  Label* subtitleLabel() const { return subtitle_; }
  Button* confirmButton() const { return confirm_; }
  Button* cancelButton() const { return cancel_; }

 private:
  const Localizer& localizer_;
  ImageView* icon_ = nullptr;
  Label* title_ = nullptr;
  Label* subtitle_ = nullptr;
  Button* confirm_ = nullptr;
  Button* cancel_ = nullptr;
};

}  // namespace kavro

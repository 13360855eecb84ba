#pragma once

#include <string>

#include "platform/Localizer.h"
#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"

namespace kavro {

// One entry of a peer list: the round avatar, the name, and at the right either the own
// entry's mark or the grading state of a classmate's answer, then the arrow. The row is
// tagged with the entry's id; a tap calls on_tap.
class PeerRowView : public Button {
 public:
  static constexpr double kX = 10;
  static constexpr double kWidth = 300;
  static constexpr double kHeight = 60;
  static constexpr double kAvatarSize = 40;
  // The "已評論" state and its border.
  static constexpr Color kEvaluatedColor = Color::rgb255(23, 98, 173);
  static constexpr Color kNotEvaluatedColor = Color::gray(0.6);
  static constexpr const char* kDefaultAvatar = "student_default_icon";

  enum class Kind { Mine, Peer };

  // A row at the top edge `top` of the page on the background picture `background`.
  // `mark` is the own entry's mark picture (Kind::Mine); `evaluated` is a classmate's
  // grading state (Kind::Peer).
  PeerRowView(double top, std::string background, const std::string& name, Kind kind,
              bool evaluated, const std::string& mark, const Localizer& localizer);
  const char* className() const override { return "PeerRowView"; }

  Kind kind() const { return kind_; }
  ImageView* backgroundImageView() const { return background_; }
  // Shows "student_default_icon" until the picture arrives.
  ImageView* avatarImageView() const { return avatar_; }
  Label* nameLabel() const { return nameLabel_; }
  // A classmate's row only.
  Label* statusLabel() const { return statusLabel_; }
  // The own row only.
  ImageView* markImageView() const { return mark_; }
  ImageView* indicatorImageView() const { return indicator_; }

 private:
  Kind kind_;
  ImageView* background_ = nullptr;
  ImageView* avatar_ = nullptr;
  Label* nameLabel_ = nullptr;
  Label* statusLabel_ = nullptr;
  ImageView* mark_ = nullptr;
  ImageView* indicator_ = nullptr;
};

}  // namespace kavro

/*
 * Builds one peer-list row entirely in the constructor. It adds a background picture, a round
 * avatar that starts as kDefaultAvatar, and the name. At the right comes either the own entry's
 * mark picture (Kind::Mine) or a bordered grading badge (Kind::Peer), then the arrow. Only one of
 * mark_ and statusLabel_ is created; the other stays nullptr.
 */
#include "clicker/PeerRowView.h"

#include "platform/Localizer.h"

namespace kavro {

PeerRowView::PeerRowView(double top, std::string background, const std::string& name, Kind kind,
                         bool evaluated, const std::string& mark, const Localizer& localizer)
    : Button(Rect(kX, top, kWidth, kHeight)), kind_(kind) {
  auto tr = [&localizer](std::string_view key) { return localizer.localizedString(key); };
  setName("peerRow");
  background_ = add<ImageView>(Rect(0, 0, kWidth, kHeight), std::move(background));
  background_->setName("peerRowBackground");

  // Centred in the 60-high row, since (60 - 40) / 2 = 10; a radius of 20 plus clipping makes it a
  // circle.
  avatar_ = add<ImageView>(Rect(14, (kHeight - kAvatarSize) / 2, kAvatarSize, kAvatarSize),
                           kDefaultAvatar);
  avatar_->setName("peerAvatar");
  avatar_->setContentMode(ContentMode::AspectFill);
  avatar_->setCornerRadius(kAvatarSize / 2);
  avatar_->setClipsToBounds(true);

  nameLabel_ = add<Label>(Rect(64, 20, 150, 20));
  nameLabel_->setName("peerNameLabel");
  nameLabel_->setText(name);
  nameLabel_->setFont(Font::system(16));
  nameLabel_->setTextColor(Color::gray(0.2));

  if (kind == Kind::Mine) {
    mark_ = add<ImageView>(Rect(214, 18, 50, 24), mark);
    mark_->setName("peerMark");
  } else {
    statusLabel_ = add<Label>(Rect(214, 19, 56, 22));
    statusLabel_->setName("peerStatusLabel");
    // The badge's text colour and border share one colour, so graded and ungraded entries differ
    // both in wording and in colour.
    const Color color = evaluated ? kEvaluatedColor : kNotEvaluatedColor;
    statusLabel_->setText(tr(evaluated ? "已評論" : "未評論"));
    statusLabel_->setFont(Font::system(12));
    statusLabel_->setTextColor(color);
    statusLabel_->setAlignment(TextAlignment::Center);
    statusLabel_->setBorder(color, 1);
    statusLabel_->setCornerRadius(4);
  }
  // The arrow sits 24 from the right edge and is vertically centred at (60 - 16) / 2 = 22.
  indicator_ = add<ImageView>(Rect(kWidth - 24, (kHeight - 16) / 2, 10, 16), "imgIndicator");
  indicator_->setName("imgIndicator");
}

}  // namespace kavro

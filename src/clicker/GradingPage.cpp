/*
 * Builds the header block of a peer-evaluation sub-page and formats its average and rank lines.
 * addOnePeerView places the header below the page's current content after a top margin, then grows
 * the page by both. avatarImageView later finds the avatar by the view names set here, so those
 * names must stay in step. averageText and rankText both treat an average that parses to 0 as no
 * result yet.
 */
#include "clicker/GradingPage.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "clicker/PeerRowView.h"
#include "platform/Localizer.h"
#include "toolkit/Label.h"

namespace kavro {

namespace {

constexpr const char* kHeaderName = "peerHeader";

// strtod reads the leading number; an empty or non-numeric text gives 0, so it also shows the
// dash.
double averageValue(const std::string& average) {
  return std::strtod(average.c_str(), nullptr);
}

Label* addLine(View& header, double y, std::string name, std::string text, const Font& font,
               Color color) {
  auto* label = header.add<Label>(Rect(74, y, 210, 20));
  label->setName(std::move(name));
  label->setText(std::move(text));
  label->setFont(font);
  label->setTextColor(color);
  return label;
}

}  // namespace

std::string GradingPage::averageText(const Localizer& localizer, const std::string& average) {
  auto tr = [&localizer](std::string_view key) { return localizer.localizedString(key); };
  const double value = averageValue(average);
  // A text of "3.5" is formatted as "3.50" with the score suffix; "0", "" or "abc" give the dash.
  if (value == 0) return tr("平均") + tr("：") + "-";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return tr("平均") + tr("：") + buffer + tr("分");
}

std::string GradingPage::rankText(const Localizer& localizer, const std::string& average,
                                  const std::string& rank) {
  auto tr = [&localizer](std::string_view key) { return localizer.localizedString(key); };
  // The rank is shown only when the average is nonzero, so the rank line always agrees with the
  // average line.
  if (averageValue(average) == 0) return tr("排名") + tr("：") + "-";
  return tr("排名") + tr("：") + rank;
}

View* GradingPage::addOnePeerView(ClickerPage& page, const PeerHeaderContent& content) {
  // For a page at content height 100, the header spans y 122 to 192, and the page then grows by
  // 92.
  auto* header = page.add(std::make_unique<View>(
      Rect(PeerRowView::kX, page.contentHeight() + kTopMargin, PeerRowView::kWidth, kHeight)));
  header->setName(kHeaderName);
  // The background picture is added first, so it lies beneath the avatar and the labels.
  header->add<ImageView>(Rect(0, 0, PeerRowView::kWidth, kHeight), "imgTeamPersonal");

  // Vertically centred, since (70 - 44) / 2 = 13; a corner radius of half the size together with
  // clipping makes the avatar round.
  auto* avatar = header->add<ImageView>(
      Rect(16, (kHeight - kAvatarSize) / 2, kAvatarSize, kAvatarSize), PeerRowView::kDefaultAvatar);
  avatar->setName("peerHeaderAvatar");
  avatar->setContentMode(ContentMode::AspectFill);
  avatar->setCornerRadius(kAvatarSize / 2);
  avatar->setClipsToBounds(true);

  // The own entry stacks name, average and rank at y 6, 26 and 46; a classmate's entry has one
  // name line at 25 and a bordered state badge at the right.
  if (content.isSelf) {
    addLine(*header, 6, "peerHeaderNameLabel", content.name, Font::boldSystem(16),
            Color::gray(0.2));
    addLine(*header, 26, "averageLabel", averageText(page.localizer(), content.average),
            Font::system(14), Color::gray(0.35));
    addLine(*header, 46, "rankLabel", rankText(page.localizer(), content.average, content.rank),
            Font::system(14), Color::gray(0.35));
  } else {
    addLine(*header, 25, "peerHeaderNameLabel", content.name, Font::boldSystem(16),
            Color::gray(0.2));
    const Color color =
        content.evaluated ? PeerRowView::kEvaluatedColor : PeerRowView::kNotEvaluatedColor;
    auto* state = header->add<Label>(Rect(224, 24, 56, 22));
    state->setName("peerHeaderStatusLabel");
    state->setText(page.tr(content.evaluated ? "已評論" : "未評論"));
    state->setFont(Font::system(12));
    state->setTextColor(color);
    state->setAlignment(TextAlignment::Center);
    state->setBorder(color, 1);
    state->setCornerRadius(4);
  }
  page.grow(kTopMargin + kHeight);
  return header;
}

ImageView* GradingPage::avatarImageView(const ClickerPage& page) {
  // Returns nullptr when the page has no view named peerHeader or that view has no avatar.
  View* header = page.scrollView().viewNamed(kHeaderName);
  return header ? header->viewNamedAs<ImageView>("peerHeaderAvatar") : nullptr;
}

}  // namespace kavro

#include "ui/DragDownReloadViewController.h"

#include <algorithm>
#include <utility>

#include "toolkit/Animation.h"

namespace kavro {

namespace {

// The figure drops in between these pull distances, then moves down with the band.
constexpr double kManShowsAfter = 40;
constexpr double kManFullAt = 80;
constexpr double kManX = 132;
constexpr double kManTop = 41;
constexpr double kManWidth = 56;
constexpr double kManHeight = 40;
// The disc shows beyond this distance and pauses at radius 19 between 48 and 80 points.
constexpr double kDiscShowsAfter = 10;
constexpr double kDiscCentreX = 160;
constexpr double kDiscTop = 6;
constexpr double kDiscPausedRadius = 19;
constexpr double kDiscPauseEnd = 80;
constexpr double kIconSide = 20;
constexpr Point kIconCentre{160, 25};
constexpr double kShadowHeight = 4;
// Dot i is in flight while 2i < d <= 2i + 10.
constexpr double kDotTriggerStep = 2;
constexpr double kDotFlight = 10;

std::size_t indexOfSubview(const View& parent, const View* child) {
  const auto& subviews = parent.subviews();
  for (std::size_t i = 0; i < subviews.size(); ++i) {
    if (subviews[i].get() == child) return i;
  }
  return subviews.size();
}

}  // namespace

double DragDownReloadViewController::dotSide(std::size_t index) {
  if (index < 10) return 2;
  if (index < 20) return 4;
  if (index < 40) return 8;
  if (index < 60) return 12;
  if (index < 80) return 16;
  if (index < 120) return 20;
  return 40;
}

void DragDownReloadViewController::viewDidLoad() {
  TevoTabViewController::viewDidLoad();

  // Bottom to top: shadow line, figure, disc, dots 0 to 299, reload icon.
  auto band = std::make_unique<View>(Rect(0, 0, kBandWidth, 0));
  band->setName("reloadBackgroundView");
  band->setBackgroundColor(Color::white());
  band->setHidden(true);
  // The band only decorates the gap: a finger on it still reaches the list below.
  band->setUserInteractionEnabled(false);

  topShadow_ = band->add<ImageView>(Rect(0, 0, kBandWidth, kShadowHeight), "imgTopBgShadow2");
  topShadow_->setName("reloadBackgroundTopShadowImageView");

  // Anchored to its top and clipped, so a short frame shows the figure's upper part.
  reloadMan_ = band->add<ImageView>(Rect(kManX, kManTop, kManWidth, 0), "imgReloadman");
  reloadMan_->setName("reloadManImageView");
  reloadMan_->setContentMode(ContentMode::Top);
  reloadMan_->setClipsToBounds(true);
  reloadMan_->setHidden(true);

  reloadCircle_ = band->add<ImageView>(Rect(kDiscCentreX, -4, 0, 0));
  reloadCircle_->setName("reloadCircleImageView");
  reloadCircle_->setBackgroundColor(kAccentColor);
  reloadCircle_->setClipsToBounds(true);
  reloadCircle_->setHidden(true);

  circles_.clear();
  circles_.reserve(kDotCount);
  for (std::size_t i = 0; i < kDotCount; ++i) {
    const double side = dotSide(i);
    ImageView* dot = band->add<ImageView>(Rect(0, 0, side, side), "buttonBlue");
    dot->setBackgroundColor(Color::white());
    dot->setCornerRadius(side / 2);
    dot->setClipsToBounds(true);
    dot->setHidden(true);
    circles_.push_back(dot);
  }

  reloadIcon_ = band->add<ImageView>(
      Rect(kIconCentre.x - kIconSide / 2, kIconCentre.y - kIconSide / 2, kIconSide, kIconSide),
      "imgReloading");
  reloadIcon_->setName("reloadIconImageView");
  reloadIcon_->setHidden(true);

  reloadBackgroundView_ = view()->addSubview(std::move(band));
  placeBand();
}

void DragDownReloadViewController::setReloadList(ScrollView& list) {
  reloadList_ = &list;
  list.setAlwaysBounceVertical(true);
  placeBand();
}

void DragDownReloadViewController::placeBand() {
  ScrollView* list = reloadList();
  if (!reloadBackgroundView_ || !list) return;
  View& root = *reloadBackgroundView_->superview();
  // The child of the root view that holds the list.
  const View* branch = list;
  while (branch->superview() && branch->superview() != &root) branch = branch->superview();
  if (branch->superview() != &root) return;  // not in this screen's tree

  auto band = reloadBackgroundView_->removeFromSuperview();
  root.insertSubview(std::move(band), indexOfSubview(root, branch) + 1);
  // The header and the tab strip stay above the band, which may grow over them.
  for (View* chrome : {headerView(), tabStripView()}) {
    if (!chrome || chrome->superview() != &root) continue;
    const std::size_t bandIndex = indexOfSubview(root, reloadBackgroundView_);
    if (indexOfSubview(root, chrome) > bandIndex) continue;
    auto owned = chrome->removeFromSuperview();
    root.insertSubview(std::move(owned), indexOfSubview(root, reloadBackgroundView_) + 1);
  }
}

double DragDownReloadViewController::topOfList(const ScrollView& list) const {
  const View* root = reloadBackgroundView_->superview();
  double y = list.frame().y();
  for (const View* v = list.superview(); v && v != root; v = v->superview()) {
    y += v->frame().y() - v->boundsOrigin().y;
  }
  return y;
}

void DragDownReloadViewController::scrollViewDidScroll(ScrollView& scrollView) {
  if (scrollView.tag() != 0 || !reloadBackgroundView_) return;
  const double d = -scrollView.contentOffset().y;

  // The band exactly fills the gap between the list's top and its content.
  reloadBackgroundView_->setHidden(d <= 0);
  reloadBackgroundView_->setFrame({0, topOfList(scrollView), kBandWidth, std::max(d, 0.0)});

  // The figure is revealed from its top down, its bottom edge following the band's,
  // then moves down whole.
  if (d <= kManShowsAfter) {
    reloadMan_->setHidden(true);
  } else {
    reloadMan_->setHidden(false);
    reloadMan_->setFrame(d <= kManFullAt
                             ? Rect(kManX, kManTop, kManWidth, d - kManShowsAfter)
                             : Rect(kManX, kManTop + (d - kManFullAt), kManWidth, kManHeight));
  }

  // The disc keeps its top at 6 and grows, pauses at radius 19, then grows again.
  if (d <= kDiscShowsAfter) {
    reloadCircle_->setHidden(true);
    reloadCircle_->setFrame({kDiscCentreX, d - 4, 0, 0});
    reloadCircle_->setCornerRadius(0);
  } else {
    double r = kDiscPausedRadius;
    if (d <= kReloadDistance) {
      r = (d - kDiscShowsAfter) / 2;
    } else if (d > kDiscPauseEnd) {
      r = kDiscPausedRadius + (d - kDiscPauseEnd) / 2;
    }
    reloadCircle_->setHidden(false);
    reloadCircle_->setFrame({kDiscCentreX - r, kDiscTop, 2 * r, 2 * r});
    reloadCircle_->setCornerRadius(r);
  }

  // The icon shows from the distance at which letting go reloads, at the disc's centre,
  // turning as the finger pulls.
  if (d <= kReloadDistance) {
    reloadIcon_->setHidden(true);
  } else {
    reloadIcon_->setHidden(false);
    const double y = d <= kDiscPauseEnd ? kIconCentre.y : kIconCentre.y + (d - kDiscPauseEnd) / 2;
    reloadIcon_->setCenter({kIconCentre.x, y});
    reloadIcon_->setRotation(d / 5);
  }

  // Each dot starts from a corner of the band, by its index: top left, bottom right,
  // bottom left, top right.
  for (std::size_t i = 0; i < circles_.size(); ++i) {
    const std::size_t corner = i % 4;
    const double startX = corner == 1 || corner == 3 ? kBandWidth : 0;
    const double startY = corner == 1 || corner == 2 ? d : 0;
    const double trigger = kDotTriggerStep * static_cast<double>(i);
    adjustCircle(*circles_[i], d, startX, startY, trigger, trigger + kDotFlight);
  }
}

void DragDownReloadViewController::adjustCircle(ImageView& circle, double delta, double startX,
                                                double startY, double triggerY, double endY) const {
  if (!(delta > triggerY && delta <= endY)) {
    circle.setHidden(true);
    return;
  }
  const double progress = (delta - triggerY) / (endY - triggerY);
  const Point centre = reloadCircle_->frame().center();
  circle.setHidden(false);
  circle.setFrame(
      {{startX + progress * (centre.x - startX), startY + progress * (centre.y - startY)},
       circle.frame().size});
}

void DragDownReloadViewController::scrollViewWillEndDragging(ScrollView& scrollView,
                                                             Point /*velocity*/,
                                                             Point* /*targetContentOffset*/) {
  if (scrollView.tag() != 0 || !reloadBackgroundView_) return;
  if (!(scrollView.contentOffset().y < -kReloadDistance)) return;
  View* band = reloadBackgroundView_;
  Animation::animate(
      context().mainLoop, Animation::kFlash,
      [band] { band->setBackgroundColor(kAccentColor.withAlpha(kFlashOpacity)); },
      // The band lives exactly as long as the screen's view, which the screen owns.
      [this, band = WeakViewPtr(band)](bool) {
        if (!band) return;
        band->setBackgroundColor(Color::white());
        reloadAllContents();
      });
}

}  // namespace kavro

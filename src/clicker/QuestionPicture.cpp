/*
 * Shows a question's picture inside the page. addExpandButton appends a 40-point block made of a
 * body strip and the "顯示圖片" button, both sharing the same top. A QuestionPicture is then built at
 * the button's y, 100 points high with a spinner. showPicture resizes it to the picture's aspect,
 * pushes the page below it down by the height beyond the 40-point block, and fills that extra
 * space with a second body strip placed right after the block's own strip.
 */
#include "clicker/QuestionPicture.h"

#include <algorithm>

#include <cmath>
#include <memory>
#include <utility>

#include "platform/Localizer.h"
#include "toolkit/GestureRecognizer.h"

namespace kavro {

namespace {

constexpr double kCardX = 10;
constexpr double kCardWidth = 300;
constexpr const char* kBodyStripName = "questionPictureStrip";

}  // namespace

Button* QuestionPicture::addExpandButton(ClickerPage& page, int questionTag,
                                         std::function<void(Button&)> onTap) {
  const double top = page.contentHeight();
  // The shared strip name is how showPicture finds this block's strip again later.
  auto* strip = page.add(std::make_unique<ImageView>(
      Rect(kCardX, top, kCardWidth, kButtonBlockHeight), "imgQBody.png"));
  strip->setName(kBodyStripName);
  auto* button = page.add(std::make_unique<Button>(Rect(kX, top, kWidth, kButtonBlockHeight)));
  button->setName("expandImageButton");
  button->setTag(questionTag);
  button->setTitle(page.tr("顯示圖片"));
  button->setTitleColor(Color::gray(0.3));
  button->setFont(Font::system(14));
  button->setImage("imgAttpic.png");
  button->setBackgroundImage("btnAttpicBg.png");
  // The button hands itself to onTap, which is how the caller learns the question's tag.
  button->on_tap = [button, onTap = std::move(onTap)] {
    if (onTap) onTap(*button);
  };
  page.grow(kButtonBlockHeight);
  return button;
}

QuestionPicture::QuestionPicture(const Button& button, Color spinnerColor)
    : View(Rect(kX, button.frame().y(), kWidth, kLoadingHeight)) {
  setName("questionPicture");
  // The view stays untouchable until showPicture has a picture.
  setUserInteractionEnabled(false);
  pictureView_ = add<ImageView>(Rect(0, 0, kWidth, kLoadingHeight));
  pictureView_->setName("questionPictureView");
  pictureView_->setTag(button.tag());
  pictureView_->setContentMode(ContentMode::ScaleToFill);
  // Centred at x 160 of the page and 18 points below the picture's top.
  spinner_ = add<ActivityIndicator>(ActivityIndicatorStyle::Gray, Point{160 - kX, kSpinnerOffset});
  spinner_->setName("questionPictureSpinner");
  spinner_->setColor(spinnerColor);
  auto tap = std::make_unique<TapGestureRecognizer>(1, 1);
  tap->addTarget([this](GestureRecognizer&) {
    if (on_tap) on_tap(*this);
  });
  addGestureRecognizer(std::move(tap));
}

void QuestionPicture::showDownloading() {
  spinner_->startAnimating();
}

void QuestionPicture::showPicture(ClickerPage& page, const ImagePtr& picture) {
  spinner_->stopAnimating();
  if (!picture || picture->isEmpty()) return;
  setUserInteractionEnabled(true);
  const Size size = picture->size();
  // A picture far taller than wide (the service's, so anything) is shown squeezed into
  // twenty widths rather than pushing the rest of the page out of reach.
  const double height = std::min(frame().width() * size.height / size.width, frame().width() * 20);
  const double top = frame().y();
  // For 195 this gives 195 - 40 = 155. A picture under 40 high gives a negative amount, so the
  // page is pulled up and no strip is added.
  const double pushed = height - kButtonBlockHeight;
  setFrame(Rect(frame().x(), top, frame().width(), height));
  pictureView_->setFrame(Rect(0, 0, frame().width(), height));
  pictureView_->setImage(picture);
  page.redrawEverythingBelowY(top, pushed, RedrawDirection::Down);
  if (pushed > 0) {
    // Behind the picture, directly after the button block's own strip.
    auto strip = std::make_unique<ImageView>(
        Rect(kCardX, top + kButtonBlockHeight, kCardWidth, pushed), "imgQBody.png");
    strip->setName(kBodyStripName);
    const View* before = nullptr;
    // This keeps the last strip named like the block's that starts at the picture's top; if none
    // is found, before stays null.
    for (const auto& child : page.scrollView().subviews()) {
      if (child->name() == kBodyStripName && child->frame().y() == top) before = child.get();
    }
    page.insertAfter(std::move(strip), before);
  }
}

}  // namespace kavro

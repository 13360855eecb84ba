/*
 * Builds and runs the full-screen picture viewer: a dimmed, screen-sized layer holding a scroll
 * view whose zoomable content is an aspect-fit image view, with a spinner centred on the screen.
 * open records the key of what is shown and reveals the layer. pictureArrived fills in a
 * downloaded picture only while that key still matches, so a late download for a closed or
 * replaced picture is dropped. A single tap hides the layer and clears the key; a double tap
 * switches between minimum zoom and kMaximumZoom.
 */
#include "clicker/PictureViewer.h"

#include <memory>
#include <utility>

#include "toolkit/Window.h"

namespace kavro {

PictureViewer::PictureViewer() : View(Rect({0, 0}, Window::kScreenSize)) {
  setName("showImageBackgroundView");
  setBackgroundColor(Color::black(0.85));
  setHidden(true);

  scrollView_ = add<ScrollView>(Rect({0, 0}, Window::kScreenSize));
  scrollView_->setName("showImageScrollView");
  scrollView_->setBackgroundColor(Color::clear());
  // As delegate, this view answers viewForZoomingInScrollView with imageView_, which is what makes
  // the picture the part that zooms.
  scrollView_->setDelegate(this);
  scrollView_->setZoomScaleLimits(1, kMaximumZoom);
  scrollView_->setContentSize(Window::kScreenSize);
  imageView_ = scrollView_->add<ImageView>(Rect({0, 0}, Window::kScreenSize));
  imageView_->setName("showImageView");
  imageView_->setContentMode(ContentMode::AspectFit);

  spinner_ =
      add<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge,
                             Point{Window::kScreenSize.width / 2, Window::kScreenSize.height / 2});
  spinner_->setName("showImageSpinner");

  auto doubleTap = std::make_unique<TapGestureRecognizer>(2, 1);
  doubleTap->addTarget([this](GestureRecognizer&) { doubleTapShowImageBackgroundView(); });
  auto singleTap = std::make_unique<TapGestureRecognizer>(1, 1);
  singleTap->addTarget([this](GestureRecognizer&) { tapShowImageBackgroundView(); });
  GestureRecognizer* twice = addGestureRecognizer(std::move(doubleTap));
  GestureRecognizer* once = addGestureRecognizer(std::move(singleTap));
  // Without this the first tap of a double tap would already close the viewer.
  once->requireToFail(twice);
}

void PictureViewer::open(const std::string& key, int tag, ImagePtr picture) {
  shownKey_ = key;
  // Starts each picture at minimum zoom instead of at the zoom the previous picture was left at.
  scrollView_->setZoomScale(scrollView_->minimumZoomScale());
  imageView_->setTag(tag);
  imageView_->setImage(std::move(picture));
  setHidden(false);
}

void PictureViewer::pictureArrived(const std::string& key, const ImagePtr& picture) {
  if (key != shownKey_) return;
  spinner_->stopAnimating();
  // A null picture only stops the spinner; the image view keeps whatever open gave it.
  if (picture) imageView_->setImage(picture);
}

void PictureViewer::tapShowImageBackgroundView() {
  scrollView_->setZoomScale(scrollView_->minimumZoomScale(), Animated::Yes);
  setHidden(true);
  // With the key cleared, a download still under way for this picture no longer matches in
  // pictureArrived.
  shownKey_.clear();
  spinner_->stopAnimating();
}

void PictureViewer::doubleTapShowImageBackgroundView() {
  // Any scale above the minimum, for example 1.5, zooms back out; at the minimum it zooms straight
  // to 3.
  if (scrollView_->zoomScale() > scrollView_->minimumZoomScale()) {
    scrollView_->setZoomScale(scrollView_->minimumZoomScale(), Animated::Yes);
  } else {
    scrollView_->setZoomScale(kMaximumZoom, Animated::Yes);
  }
}

}  // namespace kavro

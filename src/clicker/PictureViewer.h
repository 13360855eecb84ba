#pragma once

#include <functional>
#include <string>

#include "platform/Image.h"
#include "toolkit/ActivityIndicator.h"
#include "toolkit/GestureRecognizer.h"
#include "toolkit/ImageView.h"
#include "toolkit/ScrollView.h"
#include "toolkit/View.h"

namespace kavro {

// The full-screen picture viewer of the live question screen (showImageBackgroundView):
// a dark layer over the whole screen holding a zoomable scroll view
// (showImageScrollView) whose zoomed content is the picture (showImageView). Hidden
// while not in use.
//
// A single tap closes it, zoomed back out; it waits until a double tap has been ruled
// out. A double tap zooms in to three times, or back out when zoomed in.
class PictureViewer : public View, private ScrollViewDelegate {
 public:
  static constexpr double kMaximumZoom = 3;

  PictureViewer();
  const char* className() const override { return "PictureViewer"; }

  // Shows the viewer with the picture (null: empty while it downloads) for the picture
  // named `key`, tagged `tag`.
  void open(const std::string& key, int tag, ImagePtr picture);
  // Puts a downloaded picture in the viewer when it still shows `key`.
  void pictureArrived(const std::string& key, const ImagePtr& picture);
  // What the viewer shows ("" when closed).
  const std::string& shownKey() const { return shownKey_; }

  // tapShowImageBackgroundView: zooms back out and hides the viewer.
  void tapShowImageBackgroundView();
  // doubleTapShowImageBackgroundView: zooms in to three times or back out, animated.
  void doubleTapShowImageBackgroundView();

  ScrollView* showImageScrollView() const { return scrollView_; }
  ImageView* showImageView() const { return imageView_; }
  // Spins in `color` while the shown picture downloads.
  ActivityIndicator* spinner() const { return spinner_; }
  void setSpinnerColor(Color color) { spinner_->setColor(color); }

 private:
  View* viewForZoomingInScrollView(ScrollView&) override { return imageView_; }

  ScrollView* scrollView_ = nullptr;
  ImageView* imageView_ = nullptr;
  ActivityIndicator* spinner_ = nullptr;
  std::string shownKey_;
};

}  // namespace kavro

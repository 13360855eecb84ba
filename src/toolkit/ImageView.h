#pragma once

#include <string>

#include "platform/Image.h"
#include "toolkit/View.h"

namespace kavro {

enum class ContentMode {
  ScaleToFill,
  AspectFit,
  AspectFill,
  Center,
  Top,
  Bottom,
  Left,
  Right,
  TopLeft
};

// Shows a named picture of the artwork, or a decoded picture (which wins when both are
// set). Takes no touches unless told to.
class ImageView : public View {
 public:
  ImageView() { setUserInteractionEnabled(false); }
  explicit ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }
  ImageView(const Rect& frame, std::string imageName) : ImageView(frame) {
    imageName_ = std::move(imageName);
  }
  const char* className() const override { return "ImageView"; }

  const std::string& imageName() const { return imageName_; }
  void setImageName(std::string name) { imageName_ = std::move(name); }
  const ImagePtr& image() const { return image_; }
  void setImage(ImagePtr image) { image_ = std::move(image); }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode) { contentMode_ = mode; }

  // A decoded picture's size; otherwise the current size.
  Size sizeThatFits(Size size) const override {
    return image_ ? image_->size() : View::sizeThatFits(size);
  }

 private:
  std::string imageName_;
  ImagePtr image_;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
};

}  // namespace kavro

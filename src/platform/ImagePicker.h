#pragma once

#include <functional>

#include "platform/Image.h"

namespace kavro {

enum class ImageSource { PhotoLibrary, Camera };

// Lets the student choose a picture.
class ImagePicker {
 public:
  virtual ~ImagePicker() = default;
  virtual bool isSourceAvailable(ImageSource source) const = 0;
  // Told with the chosen picture, or nullptr when the student cancels.
  virtual void pickImage(ImageSource source, std::function<void(ImagePtr)> done) = 0;
};

}  // namespace kavro

#pragma once

#include "qt/ArtworkLibrary.h"
#include "qt/ViewRenderer.h"

namespace kavro {

// The artwork library as the renderer's source of named pictures.
class ArtworkPictureSource : public PictureSource {
 public:
  explicit ArtworkPictureSource(const ArtworkLibrary& library) : library_(library) {}
  QSizeF naturalSize(const std::string& name) override { return library_.naturalSize(name); }
  QImage render(const std::string& name, QSize pixels) override {
    return library_.render(name, pixels);
  }

 private:
  const ArtworkLibrary& library_;
};

}  // namespace kavro

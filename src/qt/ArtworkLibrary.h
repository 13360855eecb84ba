#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

class QSvgRenderer;

namespace kavro {

// The named pictures of the screens ("imgInput", "imgBtn.png", "student_default_icon"),
// found in one directory as NAME.svg or NAME.png. A name may be given with or without
// ".png"; both spellings resolve to the same file, and an SVG is preferred over a PNG of
// the same name.
//
// Sizes are in points. An SVG's natural size is its viewBox; a PNG is taken to be drawn
// at 2x, so its natural size is half its pixel size. `render` stretches the picture to
// exactly the pixels asked for (callers that keep the aspect ratio ask for a size that
// has it) and caches the result by name and size.
//
// An unknown name gives an empty result and one line on standard error, once per name.
// Main thread only.
class ArtworkLibrary {
 public:
  // `imagesDirectory` holds the pictures (resources/images of the source tree by default).
  explicit ArtworkLibrary(QString imagesDirectory = defaultImagesDirectory());
  ~ArtworkLibrary();
  ArtworkLibrary(const ArtworkLibrary&) = delete;
  ArtworkLibrary& operator=(const ArtworkLibrary&) = delete;

  static QString defaultImagesDirectory();

  bool contains(std::string_view name) const;
  // The picture's size in points; an empty size for an unknown name.
  QSizeF naturalSize(std::string_view name) const;
  // The picture drawn into `pixels`; a null image for an unknown name or an empty size.
  QImage render(std::string_view name, QSize pixels) const;

  // The base names of every picture in the directory, sorted (for the gallery).
  std::vector<std::string> names() const;

  // The base name that `name` resolves to: "imgBtn.png" and "imgBtn" both give "imgBtn".
  static std::string baseName(std::string_view name);

 private:
  struct Picture;

  // The picture of `name`, loaded at first use; nullptr when there is none.
  const Picture* find(std::string_view name) const;

  QString directory_;
  mutable std::map<std::string, std::unique_ptr<Picture>, std::less<>> pictures_;
  mutable std::set<std::string, std::less<>> reported_;
  using RenderKey = std::tuple<std::string, int, int>;
  mutable std::map<RenderKey, QImage> renders_;
};

}  // namespace kavro

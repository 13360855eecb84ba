/*
 * Resolves the screens' picture names to an SVG or PNG file in one directory and caches both the
 * loaded pictures and their renders. Every query (contains, naturalSize, render) goes through
 * find, so whichever comes first loads the file. A name with no picture is cached as nullptr, so
 * the disk is checked once per name and the error is printed once. render stretches a loaded
 * picture to the pixels asked for and keeps the result in a bounded cache keyed by base name and
 * size. names reads the directory afresh and does not touch the caches; the caches are mutable so
 * that the const queries can fill them.
 */
#include "qt/ArtworkLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdio>

namespace kavro {

namespace {

// A name that is only ".png" keeps the suffix, because baseName strips it only from a longer name.
constexpr std::string_view kPngSuffix = ".png";
// Renders kept before the cache starts again from empty; a screen shows far fewer.
constexpr std::size_t kMaxCachedRenders = 512;
// No picture is drawn larger than this on either side (a zoomed picture stays far below).
constexpr int kMaxRenderSide = 8192;

// Names come from the screens; anything that could leave the directory is not a name.
bool isPlainName(std::string_view base) {
  // A leading dot rules out ".", ".." and hidden files.
  if (base.empty() || base.front() == '.') return false;
  // A separator of either kind would let the name reach another directory.
  return base.find_first_of("/\\") == std::string_view::npos &&
         base.find('\0') == std::string_view::npos;
}

}  // namespace

// Only one of svg and bitmap is set, depending on which file was loaded; path records that file.
struct ArtworkLibrary::Picture {
  QString path;
  QSizeF naturalSize;
  std::unique_ptr<QSvgRenderer> svg;  // for an SVG
  QImage bitmap;                      // for a PNG
};

ArtworkLibrary::ArtworkLibrary(QString imagesDirectory) : directory_(std::move(imagesDirectory)) {}

ArtworkLibrary::~ArtworkLibrary() = default;

QString ArtworkLibrary::defaultImagesDirectory() {
  // The directory is fixed at build time: KAVRO_RESOURCES_DIR is joined to "/images" by literal
  // concatenation.
  return QStringLiteral(KAVRO_RESOURCES_DIR "/images");
}

std::string ArtworkLibrary::baseName(std::string_view name) {
  // For example, "imgBtn.png" gives "imgBtn", while ".png" stays ".png" and is then rejected by
  // isPlainName for its leading dot.
  if (name.size() > kPngSuffix.size() && name.ends_with(kPngSuffix)) {
    name.remove_suffix(kPngSuffix.size());
  }
  return std::string(name);
}

const ArtworkLibrary::Picture* ArtworkLibrary::find(std::string_view name) const {
  // The caches are keyed by the base name, so "imgBtn" and "imgBtn.png" share one entry.
  const std::string base = baseName(name);
  // A hit may be a cached nullptr for a name already known to have no picture.
  if (auto it = pictures_.find(base); it != pictures_.end()) return it->second.get();

  std::unique_ptr<Picture> picture;
  if (isPlainName(base)) {
    const QDir dir(directory_);
    const QString stem = QString::fromStdString(base);
    const QString svgPath = dir.filePath(stem + QStringLiteral(".svg"));
    const QString pngPath = dir.filePath(stem + QStringLiteral(".png"));
    // The SVG is tried first, so it wins over a PNG of the same stem; an SVG that does not parse
    // falls through to the PNG.
    if (QFileInfo(svgPath).isFile()) {
      auto renderer = std::make_unique<QSvgRenderer>(svgPath);
      if (renderer->isValid()) {
        picture = std::make_unique<Picture>();
        picture->path = svgPath;
        // For example, a viewBox of 0 0 24 24 gives a natural size of 24 by 24 points.
        picture->naturalSize = renderer->viewBoxF().size();
        picture->svg = std::move(renderer);
      }
    }
    if (!picture && QFileInfo(pngPath).isFile()) {
      QImageReader reader(pngPath);
      QImage image = reader.read();
      if (!image.isNull()) {
        picture = std::make_unique<Picture>();
        picture->path = pngPath;
        // The PNG is taken to be drawn at 2x, so a 48 by 30 pixel image is 24 by 15 points.
        picture->naturalSize = QSizeF(image.width() / 2.0, image.height() / 2.0);
        picture->bitmap = std::move(image);
      }
    }
  }

  // insert().second is true only the first time, so each missing or rejected name is reported
  // once.
  if (!picture && reported_.insert(base).second) {
    std::fprintf(stderr, "kavro: no picture named \"%s\" in %s\n", base.c_str(),
                 qPrintable(directory_));
  }
  // The pointer is taken before the move; the map then owns the picture, and entries are never
  // erased from it.
  const Picture* result = picture.get();
  pictures_.emplace(base, std::move(picture));  // an unknown name is remembered as such
  return result;
}

bool ArtworkLibrary::contains(std::string_view name) const {
  return find(name) != nullptr;
}

QSizeF ArtworkLibrary::naturalSize(std::string_view name) const {
  const Picture* picture = find(name);
  return picture ? picture->naturalSize : QSizeF();
}

QImage ArtworkLibrary::render(std::string_view name, QSize pixels) const {
  const Picture* picture = find(name);
  // Nothing is cached for these refusals.
  if (!picture || pixels.isEmpty() || pixels.width() > kMaxRenderSide ||
      pixels.height() > kMaxRenderSide) {
    return QImage();
  }
  // The base name is used, so both spellings share their renders.
  RenderKey key{baseName(name), pixels.width(), pixels.height()};
  if (auto it = renders_.find(key); it != renders_.end()) return it->second;

  QImage image;
  if (picture->svg) {
    // The SVG is drawn fresh onto a transparent canvas, with its viewBox mapped onto the whole
    // pixel rectangle.
    image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    picture->svg->render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
  } else if (picture->bitmap.size() == pixels) {
    image = picture->bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  } else {
    // Otherwise the bitmap is stretched to the requested size with smooth filtering, ignoring its
    // aspect ratio.
    image = picture->bitmap.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }

  // At 512 entries the whole cache is dropped rather than one entry evicted; the render being
  // added becomes the first entry of the new cache.
  if (renders_.size() >= kMaxCachedRenders) renders_.clear();
  // The stored copy and the returned image share their pixel data through Qt's implicit sharing.
  renders_.emplace(std::move(key), image);
  return image;
}

std::vector<std::string> ArtworkLibrary::names() const {
  const QStringList files =
      QDir(directory_)
          .entryList({QStringLiteral("*.svg"), QStringLiteral("*.png")}, QDir::Files, QDir::Name);
  std::vector<std::string> result;
  for (const QString& file : files) {
    // completeBaseName drops only the last suffix: "imgBtn.png" gives "imgBtn", and "a.b.svg"
    // gives "a.b".
    result.push_back(QFileInfo(file).completeBaseName().toStdString());
  }
  std::sort(result.begin(), result.end());
  // A stem present as both .svg and .png becomes a single entry after the sort.
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}

}  // namespace kavro

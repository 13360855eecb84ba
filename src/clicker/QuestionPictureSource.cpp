#include "clicker/QuestionPictureSource.h"

#include <algorithm>
#include <utility>

namespace kavro {

QuestionPictureSource::~QuestionPictureSource() {
  // Downloads under way finish into the cache; nobody is told.
  for (Pending& pending : pending_) pending.downloader->setDelegate(nullptr);
}

ImagePtr QuestionPictureSource::cachedPicture(const std::string& url) {
  if (!cache_) return nullptr;
  const std::string name = ImageCache::fileNameForUrl(url);
  if (!cache_->contains(name)) return nullptr;
  return cache_->load(name);
}

bool QuestionPictureSource::fetch(const std::string& url, std::function<void(ImagePtr)> done) {
  if (!cache_) return false;
  // Finished downloads whose bytes never arrived (failed transfers) are let go here.
  std::erase_if(pending_, [](const Pending& p) { return !p.downloader->isDownloading(); });
  Pending pending;
  pending.downloader = std::make_shared<ImageDownloaderForTitleImage>(http_, *cache_);
  pending.target = std::make_unique<ImageView>();
  pending.done = std::move(done);
  pending.downloader->setDelegate(this);
  ImageDownloaderForTitleImage& downloader = *pending.downloader;
  ImageView& target = *pending.target;
  pending_.push_back(std::move(pending));
  downloader.startDownloadForTitleImage(url, target);
  return true;
}

void QuestionPictureSource::didDownloadImageForTitleImage(
    const ImagePtr& image, ImageView*, const ImageDownloaderForTitleImage& downloader) {
  auto found = std::find_if(pending_.begin(), pending_.end(),
                            [&](const Pending& p) { return p.downloader.get() == &downloader; });
  if (found == pending_.end()) return;
  std::function<void(ImagePtr)> done = std::move(found->done);
  // The downloader may still be inside its own call; it is kept until the transfer ends.
  found->downloader->setDelegate(nullptr);
  found->done = nullptr;
  if (done) done(image && !image->isEmpty() ? image : nullptr);
}

}  // namespace kavro

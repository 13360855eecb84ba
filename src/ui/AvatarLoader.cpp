/*
 * Shows avatar images in image views, either from a file cache or by starting a download that
 * fills the view when it arrives. Downloads are keyed by the view's tag in
 * imageDownloadsInProgress_, one per tag, and each downloader reports back through
 * didDownloadImageForTitleImage with this loader as its delegate. delegated_ keeps weak handles on
 * the downloaders so the destructor can detach the loader from those still pointing at it. A tag
 * stays in the map until resetImageDownloadsInProgress clears it, and until then that tag cannot
 * download again.
 */
#include "ui/AvatarLoader.h"

#include <algorithm>
#include <utility>

namespace kavro {

AvatarLoader::AvatarLoader(ImageCache* cache, HttpClient& http, std::string placeholder,
                           WhileDownloading whileDownloading)
    : cache_(cache),
      http_(http),
      placeholder_(std::move(placeholder)),
      whileDownloading_(whileDownloading) {}

AvatarLoader::~AvatarLoader() {
  // Transfers under way run to their end and fill the cache; this loader hears nothing.
  for (auto& weak : delegated_) {
    if (auto downloader = weak.lock(); downloader && downloader->delegate() == this) {
      downloader->setDelegate(nullptr);
    }
  }
}

// A missing URL shows the placeholder at once; otherwise a cached file that decodes is used, and
// failing that the view is blanked and a download is requested.
AvatarLoader::Shown AvatarLoader::lazyLoadingForSpecificImageView(
    ImageView& view, const std::optional<std::string>& url, ExpandImage isExpandImage) {
  if (!url) {
    view.setImage(nullptr);
    view.setImageName(placeholder_);
    return Shown::Placeholder;
  }
  std::string fileName = ImageCache::fileNameForUrl(*url);
  if (checkFileExistsinCache(fileName)) {
    // A cache file that no longer decodes is fetched again (and replaced) below.
    if (ImagePtr image = getImagefromDocuments(fileName)) {
      view.setImage(std::move(image));
      return Shown::FromCache;
    }
  }
  view.setImage(nullptr);
  view.setImageName(whileDownloading_ == WhileDownloading::ShowPlaceholder ? placeholder_
                                                                           : std::string());
  downloadImageForSpecificImageView(view, *url, isExpandImage);
  // Downloading is reported only when the tag's downloader is still running; with no cache (so no
  // downloader was made), or with a finished entry for the same tag, the result is Placeholder
  // even if the view was left blank.
  auto entry = imageDownloadsInProgress_.find(std::to_string(view.tag()));
  bool coming = entry != imageDownloadsInProgress_.end() && entry->second->isDownloading();
  return coming ? Shown::Downloading : Shown::Placeholder;
}

bool AvatarLoader::checkFileExistsinCache(const std::string& fileName) {
  return cache_ && cache_->contains(fileName);
}

ImagePtr AvatarLoader::getImagefromDocuments(const std::string& fileName) {
  return cache_ ? cache_->load(fileName) : nullptr;
}

void AvatarLoader::downloadImageForSpecificImageView(ImageView& view, const std::string& url,
                                                     ExpandImage isExpandImage) {
  // The downloader is built on the cache, so without a cache nothing is fetched.
  if (!cache_) return;
  std::string key = std::to_string(view.tag());
  // A tag already in the map, whether its download is running or finished, blocks a new download,
  // so two views that share a tag share one download.
  if (imageDownloadsInProgress_.count(key)) return;
  auto downloader = std::make_shared<ImageDownloaderForTitleImage>(http_, *cache_);
  downloader->setDelegate(this);
  imageDownloadsInProgress_.emplace(key, downloader);
  // The map holds the downloader strongly; delegated_ holds it only weakly, for the destructor.
  delegated_.push_back(downloader);
  downloader->startDownloadForTitleImage(url, view, isExpandImage);
}

void AvatarLoader::didDownloadImageForTitleImage(const ImagePtr& image, ImageView* view,
                                                 const ImageDownloaderForTitleImage& downloader) {
  if (!view) return;
  // Only the downloader the current map holds for the view's tag may change the view: a
  // map replaced since, or a view that now shows another tag, makes the picture stale.
  auto entry = imageDownloadsInProgress_.find(std::to_string(view->tag()));
  if (entry == imageDownloadsInProgress_.end() || entry->second.get() != &downloader) return;
  view->setImage(image);
  // A failed download, which gives a null image, also clears the image name, so the view shows
  // neither the placeholder nor a picture.
  if (!image) view->setImageName(std::string());
  if (on_image_downloaded) on_image_downloaded(*view, image, downloader.isExpandImage());
}

void AvatarLoader::cancelAllImageDownloader() {
  // Every downloader is cancelled but stays in the map, so its tag still blocks new downloads
  // until the map is reset.
  for (auto& [key, downloader] : imageDownloadsInProgress_) downloader->cancelDownload();
}

void AvatarLoader::resetImageDownloadsInProgress() {
  // Clearing the map drops its strong references; handles in delegated_ whose downloaders are gone
  // are pruned, while those kept alive elsewhere stay for the destructor.
  imageDownloadsInProgress_.clear();
  std::erase_if(delegated_, [](const auto& weak) { return weak.expired(); });
}

}  // namespace kavro

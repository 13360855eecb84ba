#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/Image.h"
#include "toolkit/ImageView.h"
#include "ui/ImageCache.h"
#include "ui/ImageDownloaderForTitleImage.h"

namespace kavro {

// The avatar loader a screen owns (a member, one per screen) to show pictures that the
// service names by URL in its image views: from the picture cache when the name is
// there, otherwise a placeholder while one download per view tag runs.
//
//   AvatarLoader avatars_{context_.imageCache, context_.httpClient,
//                         AvatarLoader::kStudentDefaultIcon};
//   avatars_.lazyLoadingForSpecificImageView(*avatarView, article.avatarUrl);
//
// imageDownloadsInProgress maps the view's tag (as "%d" text) to its downloader; while
// the map lives a tag is fetched at most once. A screen that rebuilds its views (a list
// reload) calls resetImageDownloadsInProgress() to start a new, empty map; pictures of
// downloads started before are then ignored. A picture for a view that has been
// destroyed meanwhile is ignored too. Downloads are cancelled only by
// cancelAllImageDownloader(); destroying the loader lets them finish (their pictures
// still reach the cache) without telling anyone.
//
// Without a cache (a null ImageCache, as in tests of screens that show no pictures) the
// loader shows placeholders and fetches nothing.
class AvatarLoader : public ImageDownloaderDelegate {
 public:
  static constexpr const char* kStudentDefaultIcon = "student_default_icon";
  static constexpr const char* kLoadingPicture = "loading";

  // What a view shows while its picture downloads: the placeholder (avatars), or nothing
  // so that the screen can show an activity indicator over it (question pictures).
  enum class WhileDownloading { ShowPlaceholder, ShowNothing };

  // What lazyLoadingForSpecificImageView did.
  enum class Shown { Placeholder, FromCache, Downloading };

  AvatarLoader(ImageCache* cache, HttpClient& http, std::string placeholder,
               WhileDownloading whileDownloading = WhileDownloading::ShowPlaceholder);
  ~AvatarLoader() override;
  AvatarLoader(const AvatarLoader&) = delete;
  AvatarLoader& operator=(const AvatarLoader&) = delete;

  // Called after a downloaded picture was put in its view (null picture: the view was
  // emptied), for screens that resize the view to the picture or stop a spinner.
  std::function<void(ImageView& view, const ImagePtr& image, ExpandImage isExpandImage)>
      on_image_downloaded;

  const std::string& placeholder() const { return placeholder_; }

  // Shows the right picture in `view` now: the placeholder for no URL; the cached picture
  // when the URL's last part is cached (no network); otherwise the placeholder (or nothing,
  // see WhileDownloading) and a download for the view's tag.
  Shown lazyLoadingForSpecificImageView(ImageView& view, const std::optional<std::string>& url,
                                        ExpandImage isExpandImage = ExpandImage::No);
  bool checkFileExistsinCache(const std::string& fileName);
  ImagePtr getImagefromDocuments(const std::string& fileName);
  // Starts a download for the view's tag unless the map already holds one for it.
  void downloadImageForSpecificImageView(ImageView& view, const std::string& url,
                                         ExpandImage isExpandImage = ExpandImage::No);
  // ImageDownloaderDelegate: puts the picture in the view when the map still holds this
  // downloader under the view's tag; the entry stays.
  void didDownloadImageForTitleImage(const ImagePtr& image, ImageView* view,
                                     const ImageDownloaderForTitleImage& downloader) override;
  // Cancels every downloader in the map; the map keeps its entries, so those tags are not
  // fetched again while it lives.
  void cancelAllImageDownloader();

  // Replaces the map by a new, empty one. Downloads already started run on; their
  // pictures are ignored.
  void resetImageDownloadsInProgress();
  const std::map<std::string, std::shared_ptr<ImageDownloaderForTitleImage>>&
  imageDownloadsInProgress() const {
    return imageDownloadsInProgress_;
  }

 private:
  ImageCache* cache_;
  HttpClient& http_;
  std::string placeholder_;
  WhileDownloading whileDownloading_;
  std::map<std::string, std::shared_ptr<ImageDownloaderForTitleImage>> imageDownloadsInProgress_;
  // Every downloader this loader is the delegate of, also those of replaced maps.
  std::vector<std::weak_ptr<ImageDownloaderForTitleImage>> delegated_;
};

}  // namespace kavro

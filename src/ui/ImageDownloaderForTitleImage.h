#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/HttpClient.h"
#include "platform/Image.h"
#include "toolkit/ImageView.h"
#include "toolkit/WeakViewPtr.h"
#include "ui/ImageCache.h"

namespace kavro {

class ImageDownloaderForTitleImage;

// Whether a downloaded question picture may be opened larger (question pictures); the
// downloader only carries it back to its delegate.
enum class ExpandImage { No, Yes };

// Told when a downloader's picture has arrived.
class ImageDownloaderDelegate {
 public:
  virtual ~ImageDownloaderDelegate() = default;
  // `image` is null when the bytes were not a picture. `view` is null when the view the
  // picture was meant for has been destroyed meanwhile.
  virtual void didDownloadImageForTitleImage(const ImagePtr& image, ImageView* view,
                                             const ImageDownloaderForTitleImage& downloader) = 0;
};

// Fetches one picture for one image view, with a plain GET of its URL (characters a URL
// may not hold percent-escaped as UTF-8; no credentials, no headers of ours), stores it
// in the picture cache under the last "/"-part of the URL as received, and tells its
// delegate. One object per picture; it performs one transfer.
//
// The HTTP client keeps the downloader alive until its transfer ends. The delegate is not
// owned: whoever owns the delegate calls cancelDownload() or setDelegate(nullptr) before
// the delegate goes away. A failed or cancelled transfer writes nothing and tells nobody.
class ImageDownloaderForTitleImage
    : public HttpReceiver,
      public std::enable_shared_from_this<ImageDownloaderForTitleImage> {
 public:
  static constexpr const char* kLinkType = "loadImage";
  // A picture's bytes beyond this (64 MiB) stop the transfer: the service or a link may
  // name something that is no picture at all, and the bytes are held until the end.
  static constexpr std::size_t kMaxDownloadBytes = 64u << 20;

  ImageDownloaderForTitleImage(HttpClient& http, ImageCache& cache);

  // Escapes every byte a URL may not hold as %XX of its UTF-8 byte; a "%" followed by two
  // hexadecimal digits is kept as it is (already escaped), any other "%" is escaped.
  static std::string percentEscapedUrl(std::string_view url);

  ImageDownloaderDelegate* delegate() const { return delegate_; }
  void setDelegate(ImageDownloaderDelegate* delegate) { delegate_ = delegate; }

  // startDownloadForTitleImage:forSpecificUIImageView:needThumbnail: (the full picture is
  // always stored; there is no thumbnail variant).
  void startDownloadForTitleImage(const std::string& url, ImageView& view,
                                  ExpandImage isExpandImage = ExpandImage::No);
  // Stops the transfer under way, if any; the delegate hears nothing afterwards.
  void cancelDownload();

  const std::string& actorAvatarUrl() const { return actorAvatarUrl_; }
  // The view the picture is meant for, or null once that view is destroyed.
  ImageView* specificImageView() const;
  const ImagePtr& downloadedImage() const { return downloadedImage_; }
  ExpandImage isExpandImage() const { return isExpandImage_; }
  const std::string& linkType() const { return linkType_; }
  bool isDownloading() const { return imageConnection_.has_value(); }

  // HttpReceiver
  void didReceiveResponse(const HttpResponse& response) override;
  void didReceiveData(std::string_view data) override;
  void didFinishLoading() override;
  void didFailWithError(const HttpError& error) override;

 private:
  HttpClient& http_;
  ImageCache& cache_;
  ImageDownloaderDelegate* delegate_ = nullptr;
  std::string actorAvatarUrl_;
  WeakViewPtr<ImageView> specificImageView_;
  ImagePtr downloadedImage_;
  std::optional<HttpClient::TransferId> imageConnection_;
  ExpandImage isExpandImage_ = ExpandImage::No;
  std::string linkType_;
  std::string replyData_;
};

}  // namespace kavro

#include "ui/ImageDownloaderForTitleImage.h"

#include <utility>

namespace kavro {

namespace {

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The characters a URL may hold as they are: the unreserved ones and the delimiters of
// its parts (RFC 3986). Everything else, every byte of a non-ASCII character included,
// travels as %XX.
bool mayStandInUrl(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case ':':
    case '/':
    case '?':
    case '#':
    case '[':
    case ']':
    case '@':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
      return true;
    default:
      return false;
  }
}

}  // namespace

ImageDownloaderForTitleImage::ImageDownloaderForTitleImage(HttpClient& http, ImageCache& cache)
    : http_(http), cache_(cache) {}

std::string ImageDownloaderForTitleImage::percentEscapedUrl(std::string_view url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(url.size());
  for (std::size_t i = 0; i < url.size(); ++i) {
    auto c = static_cast<unsigned char>(url[i]);
    bool alreadyEscaped =
        c == '%' && i + 2 < url.size() && isHexDigit(url[i + 1]) && isHexDigit(url[i + 2]);
    if (mayStandInUrl(c) || alreadyEscaped) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 0x0F];
    }
  }
  return escaped;
}

void ImageDownloaderForTitleImage::startDownloadForTitleImage(const std::string& url,
                                                              ImageView& view,
                                                              ExpandImage isExpandImage) {
  isExpandImage_ = isExpandImage;
  actorAvatarUrl_ = url;
  specificImageView_ = &view;

  // A plain GET: no body, no headers of ours, and neither the user nor the access token.
  HttpRequest request;
  request.method = "GET";
  request.url = percentEscapedUrl(url);

  replyData_.clear();
  linkType_ = kLinkType;
  imageConnection_ = http_.send(std::move(request), shared_from_this());
}

void ImageDownloaderForTitleImage::cancelDownload() {
  if (!imageConnection_) return;
  HttpClient::TransferId id = *imageConnection_;
  imageConnection_.reset();
  replyData_.clear();
  http_.cancel(id);
}

ImageView* ImageDownloaderForTitleImage::specificImageView() const {
  return specificImageView_.get();
}

void ImageDownloaderForTitleImage::didReceiveResponse(const HttpResponse&) {
  if (!imageConnection_) return;
  replyData_.clear();
}

void ImageDownloaderForTitleImage::didReceiveData(std::string_view data) {
  if (!imageConnection_) return;
  if (replyData_.size() + data.size() > kMaxDownloadBytes) {
    // Too large for a picture: treated as a failed transfer (placeholder kept, nothing
    // written, nobody told).
    cancelDownload();
    std::string().swap(replyData_);
    return;
  }
  replyData_.append(data);
}

void ImageDownloaderForTitleImage::didFailWithError(const HttpError&) {
  // The view keeps its placeholder; nothing is written and nobody is told.
  imageConnection_.reset();
  replyData_.clear();
}

void ImageDownloaderForTitleImage::didFinishLoading() {
  if (!imageConnection_) return;
  imageConnection_.reset();
  downloadedImage_ = cache_.decode(replyData_);
  std::string().swap(replyData_);
  cache_.save(ImageCache::fileNameForUrl(actorAvatarUrl_), downloadedImage_);
  if (delegate_) {
    // The delegate may let go of this downloader while it is told.
    auto self = shared_from_this();
    delegate_->didDownloadImageForTitleImage(downloadedImage_, specificImageView(), *this);
  }
}

}  // namespace kavro

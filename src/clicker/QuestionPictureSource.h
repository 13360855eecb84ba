#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/Image.h"
#include "toolkit/ImageView.h"
#include "ui/ImageCache.h"
#include "ui/ImageDownloaderForTitleImage.h"

namespace kavro {

// Where the live question screen gets the pictures the service names by URL (question
// and option pictures): the program's picture cache, and a downloader that fills it.
//
// The page keeps its own record of which view waits for which picture (a picture may be
// shown inline and in the full-screen viewer); this source only answers "is it cached"
// and "fetch it". Without a cache (tests of screens without pictures) nothing is cached
// and nothing is fetched.
class QuestionPictureSource : private ImageDownloaderDelegate {
 public:
  QuestionPictureSource(ImageCache* cache, HttpClient& http) : cache_(cache), http_(http) {}
  ~QuestionPictureSource() override;
  QuestionPictureSource(const QuestionPictureSource&) = delete;
  QuestionPictureSource& operator=(const QuestionPictureSource&) = delete;

  // The picture of `url` when the cache holds it, else null.
  ImagePtr cachedPicture(const std::string& url);

  // Fetches `url` into the cache; `done` is told on the main loop with the picture, or
  // with null when the bytes are not a picture. A transfer that fails tells nobody
  // (the view waiting for it stays empty). Returns false when nothing could be started.
  bool fetch(const std::string& url, std::function<void(ImagePtr)> done);

  // Transfers still under way.
  std::size_t pendingCount() const { return pending_.size(); }

 private:
  void didDownloadImageForTitleImage(const ImagePtr& image, ImageView* view,
                                     const ImageDownloaderForTitleImage& downloader) override;

  struct Pending {
    std::shared_ptr<ImageDownloaderForTitleImage> downloader;
    // The downloader delivers for a view; the page's views come and go, so it gets one
    // of its own.
    std::unique_ptr<ImageView> target;
    std::function<void(ImagePtr)> done;
  };

  ImageCache* cache_;
  HttpClient& http_;
  std::vector<Pending> pending_;
};

}  // namespace kavro

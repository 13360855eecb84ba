#pragma once

#include <QUrl>

#include <functional>
#include <string>

#include "platform/UrlOpener.h"

namespace kavro {

// Opens URLs in the desktop's programs, but only web pages, mail and telephone links
// (http, https, mailto and tel). The service names the URLs the app opens, and the
// original opened any of them; a file:, javascript: or custom-scheme URL could start a
// local program or open a local file. Anything else, or a URL that does not parse, is
// refused with one line on standard error (the scheme, not the URL, which may carry an
// access token) and openURL() returns false.
class QtUrlOpener : public UrlOpener {
 public:
  // Hands a checked URL on; returns whether the desktop took it.
  using Opener = std::function<bool(const QUrl&)>;

  // `opener` defaults to QDesktopServices::openUrl; tests pass their own.
  explicit QtUrlOpener(Opener opener = {});

  bool openURL(const std::string& url) override;

  // Whether `url` is a link this opener hands on.
  static bool isAllowed(const QUrl& url);

 private:
  Opener opener_;
};

}  // namespace kavro

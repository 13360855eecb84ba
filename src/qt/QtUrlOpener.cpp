/*
 * Checks a parsed URL against a short list of schemes and their required parts before handing it
 * to a replaceable opener, which by default is the desktop's handler.
 */
#include "qt/QtUrlOpener.h"

#include <QDesktopServices>

#include <iostream>
#include <utility>

namespace kavro {

QtUrlOpener::QtUrlOpener(Opener opener) : opener_(std::move(opener)) {
  if (!opener_) opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool QtUrlOpener::isAllowed(const QUrl& url) {
  if (!url.isValid()) return false;
  QString scheme = url.scheme();  // QUrl keeps schemes in lower case
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
    // Web links need a host, so a URL such as "http:foo" is refused.
    return !url.host().isEmpty();
  }
  if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel")) {
    // mailto and tel carry their address in the path: "tel:123" has the path "123".
    return !url.path().isEmpty();
  }
  return false;
}

bool QtUrlOpener::openURL(const std::string& url) {
  QUrl parsed(QString::fromStdString(url), QUrl::StrictMode);
  if (!isAllowed(parsed)) {
    // An invalid URL is reported as one that does not parse, whatever scheme may have been read.
    std::string scheme = parsed.isValid() ? parsed.scheme().toStdString() : "";
    std::cerr << "kavro: not opening a URL"
              << (scheme.empty() ? std::string(" that does not parse")
                                 : " with the scheme \"" + scheme + "\"")
              << "\n";
    return false;
  }
  return opener_(parsed);
}

}  // namespace kavro

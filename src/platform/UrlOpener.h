#pragma once

#include <string>

namespace kavro {

// Opens a URL in the system (a browser, the mail program, ...). Returns whether it was
// handed on.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool openURL(const std::string& url) = 0;
};

}  // namespace kavro

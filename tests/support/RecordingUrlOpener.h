#pragma once

#include <string>
#include <vector>

#include "platform/UrlOpener.h"

namespace kavro::test {

// Records the URLs the application asks to open.
class RecordingUrlOpener : public UrlOpener {
 public:
  bool openURL(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

}  // namespace kavro::test

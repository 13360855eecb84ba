#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/KeyValueFile.h"

namespace kavro::test {

// A session store file in memory. It can be told to refuse writes, as a full disk would.
class MemoryKeyValueFile : public KeyValueFile {
 public:
  std::optional<std::string> read() override { return content; }
  bool replace(const std::string& newContent) override {
    if (failWrites) return false;
    content = newContent;
    ++writes;
    history.push_back(newContent);
    return true;
  }

  std::optional<std::string> content;
  bool failWrites = false;
  int writes = 0;
  std::vector<std::string> history;  // every content written, in order
};

}  // namespace kavro::test

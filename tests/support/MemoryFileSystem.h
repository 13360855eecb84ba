#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace kavro::test {

// A file system in memory, with "/caches" as the caches directory. Paths are taken as
// given (nothing resolves "." or ".."), so a path that escapes a directory shows up as a
// file of that odd name. write() needs the parent directory, as the real one does. It
// counts listings, reads and writes, and can be told to refuse writes or directories.
class MemoryFileSystem : public FileSystem {
 public:
  std::string cachesDirectory() override {
    directories.insert(kCaches);
    return kCaches;
  }
  bool createDirectory(const std::string& path) override {
    if (failDirectories) return false;
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      directories.insert(path.substr(0, slash));
    }
    directories.insert(path);
    return true;
  }
  std::optional<std::vector<std::string>> list(const std::string& directory) override {
    ++lists;
    if (!directories.count(directory)) return std::nullopt;
    std::vector<std::string> names;
    std::string prefix = directory + "/";
    auto childOf = [&](const std::string& path) {
      return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
             path.find('/', prefix.size()) == std::string::npos;
    };
    for (const auto& [path, content] : files) {
      if (childOf(path)) names.push_back(path.substr(prefix.size()));
    }
    for (const auto& path : directories) {
      if (childOf(path)) names.push_back(path.substr(prefix.size()));
    }
    return names;
  }
  std::optional<std::string> read(const std::string& path) override {
    ++reads;
    auto file = files.find(path);
    if (file == files.end()) return std::nullopt;
    return file->second;
  }
  bool write(const std::string& path, const std::string& content) override {
    ++writeAttempts;
    std::size_t slash = path.rfind('/');
    if (failWrites || slash == std::string::npos || !directories.count(path.substr(0, slash))) {
      return false;
    }
    files[path] = content;
    return true;
  }
  bool exists(const std::string& path) override {
    return files.count(path) != 0 || directories.count(path) != 0;
  }

  static constexpr const char* kCaches = "/caches";

  std::map<std::string, std::string> files;  // path -> content
  std::set<std::string> directories;
  bool failWrites = false;
  bool failDirectories = false;
  int lists = 0;
  int reads = 0;
  int writeAttempts = 0;
};

}  // namespace kavro::test

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kavro {

// The files the client keeps apart from the session store: the picture cache.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The application's caches directory (created when missing).
  virtual std::string cachesDirectory() = 0;
  virtual bool createDirectory(const std::string& path) = 0;
  // Names of the entries of a directory (no paths), nothing when it cannot be read.
  virtual std::optional<std::vector<std::string>> list(const std::string& directory) = 0;
  virtual std::optional<std::string> read(const std::string& path) = 0;
  // Replaces the file's content atomically.
  virtual bool write(const std::string& path, const std::string& content) = 0;
  virtual bool exists(const std::string& path) = 0;
};

}  // namespace kavro

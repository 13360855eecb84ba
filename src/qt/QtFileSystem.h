#pragma once

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"

namespace kavro {

// The client's files apart from the session store, over QDir, QFile and QSaveFile.
//
// The caches directory is the platform's cache location (QStandardPaths::CacheLocation,
// e.g. ~/.cache/kavro), or the directory the shell names instead (under --data-dir); it
// is created, with its parents, when first asked for. write() replaces a file atomically
// (a temporary file in the same directory renamed over it), so a reader sees the old or
// the new content, never a mix, and a failed write leaves the old file as it was; the
// parent directory must exist. read() reads regular files only (never blocks on a FIFO)
// of at most kMaxReadSize bytes.
class QtFileSystem : public FileSystem {
 public:
  static constexpr std::int64_t kMaxReadSize = 64 * 1024 * 1024;

  // An empty `cachesDirectory` means the platform's cache location.
  explicit QtFileSystem(std::string cachesDirectory = {});

  std::string cachesDirectory() override;
  bool createDirectory(const std::string& path) override;
  // Sorted by name, hidden entries included.
  std::optional<std::vector<std::string>> list(const std::string& directory) override;
  std::optional<std::string> read(const std::string& path) override;
  bool write(const std::string& path, const std::string& content) override;
  bool exists(const std::string& path) override;

 private:
  std::string cachesOverride_;
};

}  // namespace kavro

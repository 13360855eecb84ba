#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/KeyValueFile.h"

namespace kavro {

// The session store's file on a POSIX file system.
//
// A replace writes the new content to a temporary file in the same directory (created
// with mode 0600), flushes it to the disk, renames it over the file and flushes the
// directory, so that after a crash at any moment the file holds the old or the new
// content. The file is then readable and writable by its owner only, whatever mode an
// older file had; read() also narrows the mode of an older, wider file at once, since it
// holds the access token. A missing parent directory is created with mode 0700.
//
// Temporary files left behind by a process that died during a replace are removed by
// the next successful replace.
class PosixKeyValueFile : public KeyValueFile {
 public:
  // Files larger than this are not read: the store is a few kilobytes.
  static constexpr std::size_t kMaxSize = 64 * 1024 * 1024;

  explicit PosixKeyValueFile(std::string path);

  // Nothing, silently, when the file does not exist; nothing, with the reason on
  // standard error, when it cannot be read (or is not a regular file, or is too large).
  std::optional<std::string> read() override;

  // See the class comment. Returns false, with the reason on standard error, when the
  // new content could not be put in place; the old content is then untouched and no
  // temporary file is left. A failure to flush the directory after the rename is
  // reported but returns true: the new content is in place by then.
  bool replace(const std::string& content) override;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string directory_;
  std::string name_;  // the last component of path_
};

}  // namespace kavro

#pragma once

#include <optional>
#include <string>

namespace kavro {

// The one file behind the session store. Its content is replaced as a whole.
class KeyValueFile {
 public:
  virtual ~KeyValueFile() = default;

  // The whole content, or nothing when the file does not exist or cannot be read
  // (the reason goes to standard error).
  virtual std::optional<std::string> read() = 0;

  // Replaces the content atomically and durably: after a crash at any moment the file
  // holds the old or the new content, never a mix. The file is readable and writable
  // by its owner only. Returns false (with the reason on standard error) on failure,
  // in which case the old content is untouched.
  virtual bool replace(const std::string& content) = 0;
};

}  // namespace kavro

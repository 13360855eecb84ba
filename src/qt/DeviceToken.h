#pragma once

#include <cstddef>
#include <string>

#include "platform/KeyValueFile.h"

namespace kavro {

// The device token of this installation. A desktop has no push service to hand one out,
// so the client makes its own: 32 bytes from the system's random source, made on the
// first start and kept in a file beside the session store (written atomically, owner
// only, through a KeyValueFile), as 64 lower-case hexadecimal digits. Later starts read
// the same bytes back. A file that holds anything else (damaged, or cut short) is
// replaced by a new token.
class DeviceToken {
 public:
  static constexpr std::size_t kSize = 32;
  static constexpr const char* kFileName = "device-token";

  // The token file's path beside the session store's file.
  static std::string pathNextTo(const std::string& sessionStorePath);

  // The token kept in `file`, made and kept there when there is none. When the new
  // token cannot be stored (the reason is on standard error), it is still returned and
  // serves this run.
  static std::string loadOrCreate(KeyValueFile& file);
};

}  // namespace kavro

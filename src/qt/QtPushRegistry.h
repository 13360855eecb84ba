#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/KeyValueFile.h"
#include "platform/MainLoop.h"
#include "platform/PushRegistry.h"

namespace kavro {

// Push registration on a desktop: there is no push service, so registration always
// succeeds with the installation's own DeviceToken, read from (or made in) `tokenFile`
// on the first registration and delivered through the callback on the main loop.
class QtPushRegistry : public PushRegistry {
 public:
  // Both must outlive the registry.
  QtPushRegistry(MainLoop& loop, KeyValueFile& tokenFile);

  void registerForRemoteNotifications(
      std::function<void(const std::string& tokenBytes)> onToken) override;

 private:
  MainLoop& loop_;
  KeyValueFile& tokenFile_;
  std::optional<std::string> token_;
};

}  // namespace kavro

#pragma once

#include <functional>
#include <string>

namespace kavro {

// Registration for push notifications. Where the system has no push service the
// platform makes a device token once per installation and keeps it.
class PushRegistry {
 public:
  virtual ~PushRegistry() = default;
  // Asks for notifications of the types badge, sound and alert; the token's bytes
  // arrive through `onToken` on the main loop (never, if registration fails).
  virtual void registerForRemoteNotifications(
      std::function<void(const std::string& tokenBytes)> onToken) = 0;
};

}  // namespace kavro

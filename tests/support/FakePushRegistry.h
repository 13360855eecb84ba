#pragma once

#include <functional>
#include <string>

#include "platform/PushRegistry.h"

namespace kavro::test {

// Push registration that the test completes by hand.
class FakePushRegistry : public PushRegistry {
 public:
  void registerForRemoteNotifications(std::function<void(const std::string&)> onToken) override {
    ++registrations;
    onToken_ = std::move(onToken);
  }
  // Delivers a token, as the system would once registration succeeds.
  void deliver(const std::string& tokenBytes) {
    if (onToken_) onToken_(tokenBytes);
  }
  int registrations = 0;

 private:
  std::function<void(const std::string&)> onToken_;
};

}  // namespace kavro::test

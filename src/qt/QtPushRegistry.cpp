/*
 * Hands out the installation's device token, which is loaded or created once and then cached, by
 * posting the callback to the main loop instead of calling it at once.
 */
#include "qt/QtPushRegistry.h"

#include <utility>

#include "qt/DeviceToken.h"

namespace kavro {

QtPushRegistry::QtPushRegistry(MainLoop& loop, KeyValueFile& tokenFile)
    : loop_(loop), tokenFile_(tokenFile) {}

void QtPushRegistry::registerForRemoteNotifications(
    std::function<void(const std::string& tokenBytes)> onToken) {
  if (!token_) token_ = DeviceToken::loadOrCreate(tokenFile_);
  if (!onToken) return;
  loop_.post([onToken = std::move(onToken), token = *token_] { onToken(token); });
}

}  // namespace kavro

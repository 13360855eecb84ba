/*
 * Connects the delegate to the application's lifecycle callbacks and handles launch, push
 * registration, activation and the session wipe. Activation clears the badge and runs the
 * keep-login expiry. Resigning or terminating flushes the session store's deferred write. The
 * session wipe hands off to the shared wipe routine.
 */
#include "app/AppDelegate.h"

#include "app/SessionKeys.h"
#include "app/SessionWipe.h"
#include "service/HexText.h"

namespace kavro {

AppDelegate::AppDelegate(Application& application, SessionStore& store, HttpClient& http,
                         const AppConfiguration& configuration, PushRegistry* pushRegistry)
    : application_(application),
      store_(store),
      http_(http),
      configuration_(configuration),
      pushRegistry_(pushRegistry) {
  // The lambdas capture `this`, so the destructor resets them to null and the application cannot
  // call a destroyed delegate.
  application_.on_did_become_active = [this] { applicationDidBecomeActive(); };
  application_.on_will_resign_active = [this] { applicationWillResignActive(); };
  application_.on_will_terminate = [this] { applicationWillTerminate(); };
}

AppDelegate::~AppDelegate() {
  application_.on_did_become_active = nullptr;
  application_.on_will_resign_active = nullptr;
  application_.on_will_terminate = nullptr;
}

bool AppDelegate::didFinishLaunching() {
  store_.setObject(sessionKeys::defaultAvatarUrl, Json(configuration_.defaultAvatarUrl()));
  store_.synchronize();
  if (pushRegistry_) {
    pushRegistry_->registerForRemoteNotifications(
        [this, alive = std::weak_ptr<char>(lifetime_)](const std::string& tokenBytes) {
          if (!alive.expired()) didRegisterForRemoteNotificationsWithDeviceToken(tokenBytes);
        });
  }
  return true;
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(std::string_view tokenBytes) {
  // The raw token bytes are stored as lower-case hexadecimal text.
  store_.setObject(sessionKeys::deviceToken, Json(lowerHexString(tokenBytes)));
  store_.synchronize();
}

void AppDelegate::didReceiveRemoteNotification(const Json& userInfo, bool inForeground) {
  if (inForeground) {
    // Read as the service sends it, and dropped: nothing is shown while the app runs.
    [[maybe_unused]] const Json& alert = userInfo["aps"]["alert"];
    [[maybe_unused]] const Json& sound = userInfo["aps"]["sound"];
  }
}

void AppDelegate::applicationDidBecomeActive() {
  application_.setIconBadgeNumber(0);
  // The expiry is judged against the main loop's current time.
  applyKeepLoginExpiry(store_, http_, application_.mainLoop().now());
}

void AppDelegate::applicationWillResignActive() {
  // Deferred unsent answers are written now rather than after the quiet delay.
  store_.flushPendingWrite();
}

void AppDelegate::applicationWillTerminate() {
  store_.flushPendingWrite();
}

void AppDelegate::removeAllUserData() {
  // The qualified name calls the free wipe function rather than this member again.
  kavro::removeAllUserData(store_, http_);
}

}  // namespace kavro

#pragma once

#include <string_view>

#include "app/AppConfiguration.h"
#include "app/SessionStore.h"
#include "platform/HttpClient.h"
#include "platform/PushRegistry.h"
#include "service/Json.h"
#include "toolkit/Application.h"

namespace kavro {

// The application object: it reacts to the moments of the process's life that matter
// here. At launch it records the default avatar URL and asks for push notifications;
// the device token it receives is stored; when the application becomes active it clears
// the icon badge and ends a session the student did not ask to keep once three hours
// have passed.
class AppDelegate {
 public:
  AppDelegate(Application& application, SessionStore& store, HttpClient& http,
              const AppConfiguration& configuration, PushRegistry* pushRegistry);
  ~AppDelegate();
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  Window& window() { return application_.window(); }

  // Launch: (crash reporting has no library on this platform), the default avatar URL,
  // push registration. Returns true.
  bool didFinishLaunching();
  // The push token's bytes, stored under deviceToken as lower-case hexadecimal.
  void didRegisterForRemoteNotificationsWithDeviceToken(std::string_view tokenBytes);
  // A push notification. One that arrives in the foreground is read and dropped; others
  // the platform shows itself. Nothing on screen changes.
  void didReceiveRemoteNotification(const Json& userInfo, bool inForeground);
  // Clears the badge, then applies the keep-login expiry. The application calls it
  // before telling the screens that listen.
  void applicationDidBecomeActive();
  // The application stops being in front, or is about to end: the unsent answers that
  // still wait for the session store's quiet delay are written now, since a process in
  // the background may be ended without another word.
  void applicationWillResignActive();
  void applicationDidEnterBackground() {}
  void applicationWillEnterForeground() {}
  void applicationWillTerminate();

  // The session wipe.
  void removeAllUserData();

 private:
  Application& application_;
  SessionStore& store_;
  HttpClient& http_;
  const AppConfiguration& configuration_;
  PushRegistry* pushRegistry_;
  std::shared_ptr<char> lifetime_ = std::make_shared<char>(0);
};

}  // namespace kavro

#include "app/AppDelegate.h"

#include <gtest/gtest.h>

#include <chrono>

#include "app/SessionKeys.h"
#include "support/FakePushRegistry.h"
#include "support/ManualMainLoop.h"
#include "support/MemoryKeyValueFile.h"
#include "support/ScriptedHttpClient.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;

class AppDelegateTest : public ::testing::Test {
 protected:
  AppDelegateTest() { configuration.primaryServer.baseURL = "https://primary.example.edu"; }

  // The store as a fresh start reads it from its file.
  std::vector<std::string> keysInFile() { return SessionStore(file).keys(); }

  test::ManualMainLoop loop;
  test::ScriptedHttpClient http{loop};
  test::MemoryKeyValueFile file;
  SessionStore store{file, loop};  // timed by the loop, as the client makes it
  Application app{loop};
  AppConfiguration configuration;
  test::FakePushRegistry push;
  AppDelegate delegate{app, store, http, configuration, &push};
};

TEST_F(AppDelegateTest, LaunchRecordsTheDefaultAvatarAndAsksForPush) {
  EXPECT_TRUE(delegate.didFinishLaunching());
  EXPECT_EQ(store.objectForKey(sessionKeys::defaultAvatarUrl),
            "https://primary.example.edu/public/app/default.png");
  EXPECT_EQ(keysInFile(), std::vector<std::string>{"defaultAvatarUrl"});  // flushed
  EXPECT_EQ(push.registrations, 1);
  EXPECT_EQ(http.count(), 0u);  // the token is only stored, never sent from here

  push.deliver(std::string("\x00\x01\xab\xff", 4));
  EXPECT_EQ(store.objectForKey(sessionKeys::deviceToken), "0001abff");
  EXPECT_EQ(SessionStore(file).objectForKey(sessionKeys::deviceToken), "0001abff");
  EXPECT_EQ(http.count(), 0u);
}

// A fresh installation: no keepLogin, no loginTime. The first activation wipes the store,
// but the default avatar the launch has just written stays.
TEST_F(AppDelegateTest, FirstActivationWipesButKeepsTheDefaultAvatar) {
  delegate.didFinishLaunching();
  app.setIconBadgeNumber(5);
  bool screenSawSignedOut = false;
  auto screen =
      app.subscribeBecameActive([&] { screenSawSignedOut = !store.contains(sessionKeys::userID); });
  store.setObject(sessionKeys::userID, 12);
  app.didBecomeActive();
  EXPECT_EQ(app.iconBadgeNumber(), 0);
  ASSERT_EQ(http.count(), 1u);
  EXPECT_EQ(http.lastRequest().url, "(null)/index.php/app/deleteRegisterGCMKey");
  EXPECT_EQ(http.lastRequest().body,
            "user_id=12&accessToken=(null)&register_key=(null)&device=iOS");
  EXPECT_TRUE(screenSawSignedOut);  // the screens hear after the wipe
  EXPECT_TRUE(store.objectForKey(sessionKeys::defaultAvatarUrl).exists());
}

TEST_F(AppDelegateTest, ActivationAppliesTheKeepLoginExpiryOnTheApplicationClock) {
  auto signIn = [&](bool keep) {
    store.setObject(sessionKeys::userID, 12);
    store.setObject(sessionKeys::keepLogin, keep);
    store.setObject(sessionKeys::loginTime, Json::date(loop.now()));
  };
  signIn(false);
  loop.advance(10800s);
  app.didBecomeActive();
  EXPECT_TRUE(store.contains(sessionKeys::userID));
  loop.advance(1s);
  app.didBecomeActive();
  EXPECT_FALSE(store.contains(sessionKeys::userID));

  signIn(true);
  loop.advance(24h);
  app.didBecomeActive();
  EXPECT_TRUE(store.contains(sessionKeys::userID));
}

TEST_F(AppDelegateTest, ANotificationInTheForegroundChangesNothing) {
  store.setObject(sessionKeys::userID, 12);
  store.synchronize();
  int writesBefore = file.writes;
  delegate.didReceiveRemoteNotification(
      Json::object({{"aps", Json::object({{"alert", "新公告"}, {"sound", "default"}})}}), true);
  delegate.didReceiveRemoteNotification(Json(), false);
  EXPECT_EQ(file.writes, writesBefore);
  EXPECT_EQ(app.shownAlert(), nullptr);
  EXPECT_EQ(http.count(), 0u);
}

// A process that is no longer in front may be ended without another word, so answers
// that still wait for the store's quiet delay are written when it resigns or ends.
TEST_F(AppDelegateTest, ResigningOrEndingWritesTheAnswersThatWaitForTheQuietDelay) {
  struct Case {
    const char* name;
    void (Application::*notice)();
  };
  const Case cases[] = {
      {"will resign active", &Application::willResignActive},
      {"will terminate", &Application::willTerminate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.setObject("temp_70", Json(c.name));
    store.synchronizeSoon();
    const int before = file.writes;
    (app.*c.notice)();
    EXPECT_EQ(file.writes, before + 1);
    EXPECT_EQ(SessionStore(file).objectForKey("temp_70"), Json(c.name));
    EXPECT_FALSE(store.hasPendingWrite());

    (app.*c.notice)();  // nothing waits any more
    loop.advance(SessionStore::kQuietDelay);
    EXPECT_EQ(file.writes, before + 1);
  }
}

}  // namespace
}  // namespace kavro

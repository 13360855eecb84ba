/*
 * Tests the sign-out helpers against a SessionStore backed by an in-memory key-value file and a
 * scripted HTTP client. The fixture's signIn fills the store with every session key and flushes
 * it. Each test then calls removeAllUserData, one of the partial sign-outs or
 * applyKeepLoginExpiry. It checks the keys left in memory and as re-read from the file, and the
 * unregister request the client captured. The file's write history lets a test inspect each flush
 * on its own, and the manual main loop supplies the clock and delivers a scripted reply after the
 * wipe has returned.
 */
#include "app/SessionWipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/SessionKeys.h"
#include "support/ManualMainLoop.h"
#include "support/MemoryKeyValueFile.h"
#include "support/ScriptedHttpClient.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;

// A store with a signed-in session, preferences, the tab request and unsent answers,
// every key as the screens write it.
class SessionWipeTest : public ::testing::Test {
 protected:
  // Writes every key through setObject and then flushes once with synchronize, so the file holds
  // the whole session. A failed flush is a fatal failure inside this helper only. The login time
  // is one hour before the loop's clock, well inside the three-hour window.
  void signIn() {
    store_.setObject(sessionKeys::serverURL, "https://class.example.edu");
    store_.setObject(sessionKeys::lastLoginServer, "https://class.example.edu");
    store_.setObject(sessionKeys::userID, 12);
    store_.setObject(sessionKeys::userName, "王小明");
    store_.setObject(sessionKeys::userEmail, "ming@example.edu");
    store_.setObject(sessionKeys::userIcon, "https://class.example.edu/icons/12.png");
    store_.setObject(sessionKeys::accessToken, "secret-token-9f2c");
    store_.setObject(sessionKeys::userStatus, kUserStatusValid);
    store_.setObject(sessionKeys::user_email, "ming@example.edu");
    store_.setObject(sessionKeys::keepLogin, false);
    store_.setObject(sessionKeys::loginTime, Json::date(loop_.now() - 1h));
    store_.setObject(sessionKeys::deviceToken, "a1b2c3d4");
    store_.setObject(sessionKeys::defaultAvatarUrl,
                     "https://class.example.edu/public/app/default.png");
    store_.setObject(sessionKeys::courseID, 31);
    store_.setObject(sessionKeys::questionID, "88");
    store_.setObject(sessionKeys::tevoNav, "forum");
    store_.setObject(sessionKeys::has_new_course, "YES");
    // The temp keys are names built per question and per tag, not fixed keys; after a full wipe
    // they must be gone too, since only three keys remain.
    store_.setObject(sessionKeys::tempForQuestion(88), Json::array({"5", "6"}));
    store_.setObject(sessionKeys::tempForTag(4), "an essay");
    store_.setObject(sessionKeys::tempOtherForTag(4), "other text");
    ASSERT_TRUE(store_.synchronize());
  }

  // A second store over the same file shows what was flushed rather than what sits in store_'s
  // memory.
  std::vector<std::string> keysInFile() { return SessionStore(file_).keys(); }

  // Declaration order matters: http_ takes the loop and store_ takes the file, so each is built
  // after what it refers to.
  test::ManualMainLoop loop_;
  test::ScriptedHttpClient http_{loop_};
  test::MemoryKeyValueFile file_;
  SessionStore store_{file_};
};

TEST_F(SessionWipeTest, WipeUnregistersThePushTokenAndKeepsOnlyConfiguration) {
  signIn();
  // Counting writes from here separates the wipe's flushes from signIn's.
  std::size_t writesBefore = file_.history.size();
  removeAllUserData(store_, http_);

  // Two flushes: the emptied store, then the kept values written back.
  ASSERT_EQ(file_.history.size(), writesBefore + 2);
  // Loading the first of those writes into a separate file shows that the store was empty on disk
  // before the kept values came back.
  test::MemoryKeyValueFile emptied;
  emptied.content = file_.history[writesBefore];
  EXPECT_TRUE(SessionStore(emptied).keys().empty());

  // The one request is built from values read before clearing: server URL, user id, access token
  // and device token.
  ASSERT_EQ(http_.count(), 1u);
  const HttpRequest& request = http_.lastRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.url, "https://class.example.edu/index.php/app/deleteRegisterGCMKey");
  EXPECT_EQ(request.body,
            "user_id=12&accessToken=secret-token-9f2c&register_key=a1b2c3d4&device=iOS");

  // Only these three survive; userEmail and every other session key, including the temp answers,
  // are removed.
  const std::vector<std::string> kept = {"defaultAvatarUrl", "deviceToken", "user_email"};
  EXPECT_EQ(store_.keys(), kept);
  EXPECT_TRUE(store_.objectForKey(sessionKeys::user_email) == "ming@example.edu");
  EXPECT_TRUE(store_.objectForKey(sessionKeys::deviceToken) == "a1b2c3d4");
  EXPECT_TRUE(store_.objectForKey(sessionKeys::defaultAvatarUrl) ==
              "https://class.example.edu/public/app/default.png");
  EXPECT_EQ(keysInFile(), kept);
  ASSERT_TRUE(file_.content.has_value());
  // Searching the raw file text shows that no copy of the token is left in the flushed content.
  EXPECT_EQ(file_.content->find("secret-token"), std::string::npos);

  // Nobody waits for the reply: a failure afterwards changes nothing.
  http_.fail(0);
  // Running the loop delivers the failure scripted by fail(0) after the wipe has finished; the
  // kept keys must stay as they were.
  loop_.runUntilIdle();
  EXPECT_EQ(keysInFile(), kept);
}

TEST_F(SessionWipeTest, WipeOfAnEmptyStoreSendsNullsAndWritesNothingBack) {
  removeAllUserData(store_, http_);

  ASSERT_EQ(http_.count(), 1u);
  // With nothing stored, the request is still sent, and each missing value is formatted as (null),
  // even the server URL prefix.
  EXPECT_EQ(http_.lastRequest().url, "(null)/index.php/app/deleteRegisterGCMKey");
  EXPECT_EQ(http_.lastRequest().body,
            "user_id=(null)&accessToken=(null)&register_key=(null)&device=iOS");
  // Nothing is written back because none of the kept keys existed.
  EXPECT_TRUE(store_.keys().empty());
  EXPECT_TRUE(keysInFile().empty());
}

TEST_F(SessionWipeTest, PartialSignOutsRemoveTheirKeysOnlyWhenAUserIsPresent) {
  struct Case {
    const char* name;
    bool (*signOut)(SessionStore&);
    std::vector<std::string> removed;
  };
  // Each case pairs a partial sign-out with the keys it must drop; the expected survivors are
  // whatever else signIn wrote.
  const Case cases[] = {
      {"access token rejected",
       clearSessionAfterTokenRejected,
       {"userID", "accessToken", "userName", "userIcon", "userStatus"}},
      {"unknown user", clearSessionOfUnknownUser, {"userID", "accessToken", "userStatus"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the previous case's keys first makes every case start from the same signed-in
    // store.
    store_.removePersistentDomain();
    signIn();
    std::vector<std::string> expected;
    for (const std::string& key : store_.keys()) {
      if (std::find(c.removed.begin(), c.removed.end(), key) == c.removed.end()) {
        expected.push_back(key);
      }
    }
    // Guards the table itself: if a listed key were not written by signIn, the sizes would not add
    // up.
    ASSERT_EQ(expected.size() + c.removed.size(), store_.keys().size());

    EXPECT_TRUE(c.signOut(store_));
    EXPECT_EQ(store_.keys(), expected);
    EXPECT_EQ(keysInFile(), expected);

    // Without a user nothing is removed, not even the keys that remain.
    store_.setObject(sessionKeys::accessToken, "another-token");
    int writes = file_.writes;
    EXPECT_FALSE(c.signOut(store_));
    EXPECT_TRUE(store_.objectForKey(sessionKeys::accessToken) == "another-token");
    EXPECT_EQ(file_.writes, writes);
  }
  // Neither partial sign-out contacts the server.
  EXPECT_EQ(http_.count(), 0u);
}

TEST_F(SessionWipeTest, KeepLoginExpiryWipesOnlyAnUnkeptSessionOlderThanThreeHours) {
  struct Case {
    const char* name;
    Json keepLogin;
    Json loginTime;
    bool wipes;
  };
  const Date now = loop_.now();
  // The cases walk the boundary at 10800 s. An age of exactly that does not wipe, while one second
  // or one millisecond more does. A true keep flag prevents a wipe at any age, and a missing time
  // wipes unless kept. A future time never wipes, a non-date time wipes, and a text flag is not
  // treated as kept.
  const Case cases[] = {
      {"kept, old sign-in", Json(true), Json::date(now - 24h), false},
      {"kept, never signed in", Json(true), Json(), false},
      {"not kept, never signed in", Json(false), Json(), true},
      {"no entry, never signed in", Json(), Json(), true},
      {"not kept, exactly three hours", Json(false), Json::date(now - 10800s), false},
      {"no entry, exactly three hours", Json(), Json::date(now - 10800s), false},
      {"not kept, a second more", Json(false), Json::date(now - 10801s), true},
      {"no entry, a second more", Json(), Json::date(now - 10801s), true},
      // Single precision rounds 10800.0004 s down to 10800.
      {"not kept, 0.4 ms more", Json(false), Json::date(now - 10800s - 400us), false},
      {"not kept, 1 ms more", Json(false), Json::date(now - 10800s - 1ms), true},
      {"not kept, sign-in in the future", Json(false), Json::date(now + 1h), false},
      {"not kept, time not a date", Json(false), Json("1800000000"), true},
      {"keep flag as a text", Json("YES"), Json::date(now - 10801s), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_.removePersistentDomain();
    signIn();
    // The two values under test replace the ones signIn wrote; everything else stays signed in.
    store_.setObject(sessionKeys::keepLogin, c.keepLogin);
    store_.setObject(sessionKeys::loginTime, c.loginTime);
    // Requests from earlier cases are counted first, so each case checks only its own.
    std::size_t sent = http_.count();

    // The same now that built the login times is passed in, so every age is exact down to the
    // microsecond.
    EXPECT_EQ(applyKeepLoginExpiry(store_, http_, now), c.wipes);
    // A wipe removes the access token and sends exactly one unregister request carrying the
    // signed-in values.
    EXPECT_EQ(store_.contains(sessionKeys::accessToken), !c.wipes);
    EXPECT_EQ(http_.count(), sent + (c.wipes ? 1 : 0));
    if (c.wipes) {
      EXPECT_EQ(http_.lastRequest().body,
                "user_id=12&accessToken=secret-token-9f2c&register_key=a1b2c3d4&device=iOS");
    }
  }
}

}  // namespace
}  // namespace kavro

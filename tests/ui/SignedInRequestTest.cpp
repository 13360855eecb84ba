/*
 * Checks how makeSignedInRequest and sendSignedInRequest turn the session held in a SessionStore
 * and an endpoint's values into a POST, and how the reply comes back through RequestCycle. The
 * fixture fills the store over an in-memory file, sends requests to a scripted HTTP client on a
 * manually run main loop, and records each reply reaching on_reply as its link type and status
 * text.
 */
#include "ui/SignedInRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SessionKeys.h"
#include "support/ManualMainLoop.h"
#include "support/MemoryKeyValueFile.h"
#include "support/RecordingAlertPresenter.h"
#include "support/ScriptedHttpClient.h"
#include "toolkit/TextDefaults.h"

namespace kavro {
namespace {

class SignedInRequestTest : public ::testing::Test {
 protected:
  SignedInRequestTest() {
    store.setObject(sessionKeys::serverURL, "https://s.example.edu");
    store.setObject(sessionKeys::userID, 12);  // kept as the sign-in reply carried it
    store.setObject(sessionKeys::accessToken, "t0k");
    // One string per reply lets a test compare the whole sequence with a single vector.
    cycle.on_reply = [this](const ServiceReply& reply) {
      replies.push_back(std::string(reply.linkType) + " " + std::string(reply.status.textOr("")));
    };
  }

  test::ManualMainLoop loop;
  test::ScriptedHttpClient http{loop};
  test::RecordingAlertPresenter alerts;
  test::MemoryKeyValueFile file;
  SessionStore store{file};
  KeyLocalizer keys;
  RequestCycle cycle{http, alerts, keys};
  std::vector<std::string> replies;
};

TEST_F(SignedInRequestTest, TheSessionLeadsTheBodyAndTheScreensValuesFollow) {
  // The URL is the stored server plus /index.php/app/ and the endpoint's path; the body puts
  // user_id and accessToken first, then pairs the given values in order with the endpoint's field
  // names, with device=iOS fixed between the two addRegisterGCMKey values. With no values only the
  // session pair is sent.
  struct Case {
    const Endpoint& endpoint;
    std::initializer_list<BodyValue> values;
    std::string url, body;
  } cases[] = {
      {endpoints::courses,
       {"57"},
       "https://s.example.edu/index.php/app/courses",
       "user_id=12&accessToken=t0k&version=57"},
      {endpoints::addRegisterGCMKey,
       {"a1b2", "NO"},
       "https://s.example.edu/index.php/app/addRegisterGCMKey",
       "user_id=12&accessToken=t0k&register_key=a1b2&device=iOS&auto_destroy=NO"},
      // Values are escaped; the session's own are sent as stored.
      {endpoints::enroll_course_by_code,
       {"A+B&C"},
       "https://s.example.edu/index.php/app/enroll_course_by_code",
       "user_id=12&accessToken=t0k&course_code=A%2BB%26C"},
      {endpoints::user_name,
       {},
       "https://s.example.edu/index.php/app/user_name",
       "user_id=12&accessToken=t0k"},
  };
  for (const Case& c : cases) {
    HttpRequest request = makeSignedInRequest(store, c.endpoint, c.values);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, c.url);
    EXPECT_EQ(request.body, c.body);
  }
}

TEST_F(SignedInRequestTest, TheStoreIsReadAtEachRequestAndAMissingEntryIsSentAsNull) {
  // Nothing is cached: the second request picks up the new token and server URL, and the third,
  // with the token removed, sends the text (null) in its place.
  sendSignedInRequest(cycle, store, "getCourses", endpoints::courses, {"57"});
  store.setObject(sessionKeys::accessToken, "new");
  store.setObject(sessionKeys::serverURL, "https://dev.example.edu");
  sendSignedInRequest(cycle, store, "getCourses", endpoints::courses, {"57"});
  store.removeObject(sessionKeys::accessToken);
  sendSignedInRequest(cycle, store, "getCourses", endpoints::courses, {"57"});
  ASSERT_EQ(http.count(), 3u);
  EXPECT_EQ(http.request(0).body, "user_id=12&accessToken=t0k&version=57");
  EXPECT_EQ(http.request(1).url, "https://dev.example.edu/index.php/app/courses");
  EXPECT_EQ(http.request(1).body, "user_id=12&accessToken=new&version=57");
  EXPECT_EQ(http.request(2).body, "user_id=12&accessToken=(null)&version=57");
}

// The third argument, not the endpoint, is the link type the screen sees; the reply arrives only
// once the loop runs, so the cycle is still waiting before runUntilIdle.
TEST_F(SignedInRequestTest, TheReplyReachesTheScreenUnderItsLinkType) {
  sendSignedInRequest(cycle, store, "saveDeviceToken", endpoints::addRegisterGCMKey,
                      {"a1b2", "YES"});
  EXPECT_TRUE(cycle.isWaiting());
  http.replyToLast(R"({"status":"OK"})");
  loop.runUntilIdle();
  EXPECT_EQ(replies, std::vector<std::string>{"saveDeviceToken OK"});
}

}  // namespace
}  // namespace kavro

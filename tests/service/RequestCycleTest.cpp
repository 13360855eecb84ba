/*
 * Tests RequestCycle, which posts form-encoded parameters to a server path and reports progress to
 * its owner through hooks. The fixture turns each hook call into a line of text in events and
 * keeps each reply's JSON in replies. ScriptedHttpClient lets the test decide when response parts
 * arrive, and ManualMainLoop runs posted work only on runUntilIdle, so every ordering is
 * deterministic. The tests cover splitting of bodies, unreadable bodies, the reply modes, replaced
 * requests, keeping a screen alive, shared alerts, and destroying the cycle from inside a hook or
 * after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "service/RequestCycle.h"
#include "support/ManualMainLoop.h"
#include "support/RecordingAlertPresenter.h"
#include "support/ScriptedHttpClient.h"
#include "toolkit/TextDefaults.h"

namespace kavro {
namespace {

using test::ManualMainLoop;
using test::RecordingAlertPresenter;
using test::ScriptedHttpClient;

// A screen's side of the cycle: what it was told, in order.
class RequestCycleTest : public ::testing::Test {
 protected:
  // on_reply records the link type with the reply's status text, or "<absent>" when the reply has
  // no readable status.
  RequestCycleTest() {
    cycle->on_busy_start = [this] { events.push_back("busy start"); };
    cycle->on_busy_stop = [this] { events.push_back("busy stop"); };
    cycle->on_request_end = [this] { events.push_back("request end"); };
    cycle->on_reply = [this](const ServiceReply& reply) {
      events.push_back("reply " + std::string(reply.linkType) + " " +
                       std::string(reply.status.textOr("<absent>")));
      replies.push_back(reply.json);
    };
    cycle->on_connection_failure = [this] { events.push_back("failure"); };
  }

  // The URL is the server base joined to the endpoint path. The three values become user_id,
  // accessToken and version in that order, as the body in the first test shows.
  void sendCourses() {
    cycle->send("getCourses", Json("http://demo.test"), endpoints::courses,
                {Json("7"), Json("tok"), "1.0"});
  }

  ManualMainLoop loop;
  ScriptedHttpClient http{loop};
  RecordingAlertPresenter alerts;
  KeyLocalizer keys;
  // The cycle is held in a unique_ptr so that a test can destroy it while a request is still open.
  std::unique_ptr<RequestCycle> cycle = std::make_unique<RequestCycle>(http, alerts, keys);
  std::vector<std::string> events;
  std::vector<Json> replies;
};

// In the default mode the owner hears "busy start" at send time. The other three events come only
// once the body has ended, and on_reply fires once.
TEST_F(RequestCycleTest, WholeReplyIsReadOnceAtTheEnd) {
  sendCourses();
  ASSERT_EQ(http.count(), 1u);
  EXPECT_EQ(http.request(0).url, "http://demo.test/index.php/app/courses");
  EXPECT_EQ(http.request(0).body, "user_id=7&accessToken=tok&version=1.0");
  EXPECT_EQ(cycle->linkType(), "getCourses");
  EXPECT_TRUE(cycle->isWaiting());

  // The third argument cuts the body into 3-byte pieces, yet on_reply still fires only once.
  http.reply(0, R"({"status":"OK","courses":[]})", 3);
  loop.runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"busy start", "busy stop", "request end",
                                              "reply getCourses OK"}));
  EXPECT_EQ(cycle->requestData(), R"({"status":"OK","courses":[]})");
  EXPECT_FALSE(cycle->isWaiting());
  EXPECT_TRUE(alerts.history().empty());
}

// However the network cuts the body, the reply reads the same, multi-byte characters
// included.
TEST_F(RequestCycleTest, ReplySplitAtEveryPositionReadsTheSame) {
  const std::string body = R"({"status":"OK","name":"期中考 café","id":12,"list":[1.50,null]})";
  Json whole;
  // split runs from 0 to body.size() inclusive, so the first and last passes each send one empty
  // piece.
  for (std::size_t split = 0; split <= body.size(); ++split) {
    replies.clear();
    sendCourses();
    // Each pass sends a new request, so count() - 1 is always the newest one.
    http.replyInPieces(http.count() - 1, {body.substr(0, split), body.substr(split)});
    loop.runUntilIdle();
    ASSERT_EQ(replies.size(), 1u) << split;
    // With split 0 the whole body arrives in the second piece; that reply is the reference for
    // every other split.
    if (split == 0) whole = replies[0];
    EXPECT_EQ(replies[0], whole) << split;
  }
  EXPECT_EQ(whole["name"], "期中考 café");
  sendCourses();
  http.reply(http.count() - 1, body, 1);  // one byte at a time
  loop.runUntilIdle();
  EXPECT_EQ(replies.back(), whole);
}

TEST_F(RequestCycleTest, UnreadableRepliesHaveNoStatusAndNeverFail) {
  // An empty body, HTML, a top-level array, a missing status, an invalid UTF-8 byte, a truncated
  // object and a non-string status all reach on_reply with no status. None of them reaches
  // on_connection_failure.
  const std::vector<std::string> bodies = {"",
                                           "<html>500 Internal Server Error</html>",
                                           R"(["status","OK"])",
                                           R"({"result":"OK"})",
                                           "{\"status\":\"OK\xff\"}",
                                           R"({"status":"OK")",
                                           R"({"status":12})"};
  for (const auto& body : bodies) {
    events.clear();
    sendCourses();
    // respond, data and finish each return the client, so the three steps of one response chain.
    http.respond(http.count() - 1, 500).data(http.count() - 1, body).finish(http.count() - 1);
    loop.runUntilIdle();
    EXPECT_EQ(events.back(), "reply getCourses <absent>") << body;
  }
  // The HTTP status itself does not matter: a 500 with a JSON body is read as usual.
  sendCourses();
  http.respond(http.count() - 1, 500)
      .data(http.count() - 1, R"({"status":"OK"})")
      .finish(http.count() - 1);
  loop.runUntilIdle();
  EXPECT_EQ(events.back(), "reply getCourses OK");
}

// The partial body received before the failure is not passed on as a reply; only the failure hook
// fires, and the shared alert appears with one button.
TEST_F(RequestCycleTest, ConnectionFailureShowsTheSharedAlert) {
  int dismissedWith = -1;
  cycle->on_alert_dismissed = [&](int button) { dismissedWith = button; };
  sendCourses();
  http.respond(0).data(0, R"({"status")").fail(0);
  loop.runUntilIdle();
  EXPECT_EQ(events,
            (std::vector<std::string>{"busy start", "busy stop", "request end", "failure"}));
  ASSERT_TRUE(alerts.isShowing());
  EXPECT_EQ(alerts.shown().title, "連線錯誤");
  EXPECT_EQ(alerts.shown().message, "無法連線至Server");
  EXPECT_EQ(alerts.shown().buttons, std::vector<std::string>{"確定"});
  // Dismissing with button 0 passes that index to on_alert_dismissed.
  alerts.dismiss(0);
  EXPECT_EQ(dismissedWith, 0);
  EXPECT_EQ(http.count(), 1u);  // nothing is retried
}

// A refusal alert uses the title and tag it is given, with the same message as the read-failure
// alert.
TEST_F(RequestCycleTest, SharedRefusalAlerts) {
  cycle->showReadFailureAlert();
  cycle->showRefusalAlert("作答失敗", 3);
  ASSERT_EQ(alerts.history().size(), 2u);
  EXPECT_EQ(alerts.history()[0].title, "讀取資料失敗");
  EXPECT_EQ(alerts.history()[0].message, "請聯絡系統管理者");
  EXPECT_EQ(alerts.history()[1].title, "作答失敗");
  EXPECT_EQ(alerts.history()[1].message, "請聯絡系統管理者");
  EXPECT_EQ(alerts.history()[1].tag, 3);
}

// In this mode the busy and request-end hooks fire as soon as the response starts, before any data
// arrives. Each data piece is then parsed on its own, so the two halves give two replies without a
// status.
TEST_F(RequestCycleTest, EachPieceIsReadByItself) {
  cycle->setReplyMode(ReplyMode::EachPieceAlone);
  sendCourses();
  http.respond(0);
  loop.runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"busy start", "busy stop", "request end"}));
  http.data(0, R"({"status":)").data(0, R"("OK"})").finish(0);
  loop.runUntilIdle();
  EXPECT_EQ(events.size(), 5u);
  EXPECT_EQ(events[3], "reply getCourses <absent>");
  EXPECT_EQ(events[4], "reply getCourses <absent>");

  // In one piece it behaves as a whole reply: handled once.
  events.clear();
  sendCourses();
  http.reply(1, R"({"status":"OK"})");
  loop.runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"busy start", "busy stop", "request end",
                                              "reply getCourses OK"}));
}

// In this mode, after each piece the bytes received so far are parsed. The first attempt ends in
// the middle of a character and is unreadable; the second holds the whole body.
TEST_F(RequestCycleTest, AccumulatedPiecesAreJoinedAsBytesBeforeDecoding) {
  cycle->setReplyMode(ReplyMode::Accumulated);
  sendCourses();
  const std::string body = R"({"status":"OK","name":"國立大學"})";
  // The + 1 places the split after the first of the character's three UTF-8 bytes.
  std::size_t split = body.find("國") + 1;  // inside the character's three bytes
  http.replyInPieces(0, {body.substr(0, split), body.substr(split)});
  loop.runUntilIdle();
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_TRUE(replies[0].isAbsent());
  EXPECT_EQ(replies[1]["name"], "國立大學");
}

// Even an empty body arriving in this mode produces one reply call.
TEST_F(RequestCycleTest, EmptyBodyOnArrivalIsStillAnswered) {
  cycle->setReplyMode(ReplyMode::EachPieceAlone);
  sendCourses();
  http.reply(0, "");
  loop.runUntilIdle();
  EXPECT_EQ(events.back(), "reply getCourses <absent>");
}

// A second send replaces the pending request without a second "busy start". Data and finish for
// the replaced request produce no events at all.
TEST_F(RequestCycleTest, AReplacedRequestNeverMixesIntoTheNewReply) {
  sendCourses();
  cycle->send("saveDeviceToken", Json("http://demo.test"), endpoints::addRegisterGCMKey,
              {"1", "2", "3", "NO"});
  http.respond(0).data(0, R"({"status":"OLD"})");
  http.respond(1).data(1, R"({"status":"NEW"})");
  http.finish(0).finish(1);
  loop.runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"busy start", "busy stop", "request end",
                                              "reply saveDeviceToken NEW"}));
}

TEST_F(RequestCycleTest, ARequestKeepsItsScreenUntilTheReplyEnds) {
  struct Screen {};
  auto screen = std::make_shared<Screen>();
  std::weak_ptr<Screen> watch = screen;
  // The keep-alive function is called at send time, and the request holds the pointer it returns.
  // Casting to void lets any type of screen be kept.
  cycle->setKeepAlive([screen] { return std::static_pointer_cast<void>(screen); });
  bool aliveWhenHandled = false;
  cycle->on_reply = [&](const ServiceReply&) { aliveWhenHandled = !watch.expired(); };
  sendCourses();
  // Clearing the keep-alive function after sending does not release what the pending request
  // already holds.
  cycle->setKeepAlive(nullptr);
  screen.reset();
  EXPECT_FALSE(watch.expired());  // the request holds it
  http.reply(0, R"({"status":"OK"})");
  loop.runUntilIdle();
  EXPECT_TRUE(aliveWhenHandled);
  EXPECT_TRUE(watch.expired());  // released once the reply ended
}

// Destroying the cycle closes its open request (openCount is zero), and no hook fires afterwards.
TEST_F(RequestCycleTest, EventsAfterTheCycleIsGoneAreDropped) {
  sendCourses();
  cycle.reset();
  http.reply(0, R"({"status":"OK"})");
  loop.runUntilIdle();
  EXPECT_EQ(events, std::vector<std::string>{"busy start"});
  EXPECT_EQ(http.openCount(), 0u);
}

// A hook may close the screen, and the screen's cycle with it; nothing of the cycle may
// be touched afterwards (the sanitizer build catches any use after free).
TEST_F(RequestCycleTest, AHookMayCloseTheScreen) {
  // For each hook in turn, the test destroys the cycle from inside that hook. heard.back() equal
  // to closer shows that no later hook ran.
  const std::vector<std::string> closers = {"busy stop", "request end", "reply", "failure"};
  for (const auto& closer : closers) {
    // A fresh cycle is needed on each pass because the previous one was destroyed in its hook.
    cycle = std::make_unique<RequestCycle>(http, alerts, keys);
    std::vector<std::string> heard;
    auto hook = [&](const std::string& name) {
      return [&, name] {
        heard.push_back(name);
        if (name == closer) cycle.reset();
      };
    };
    cycle->on_busy_stop = hook("busy stop");
    cycle->on_request_end = hook("request end");
    cycle->on_reply = [&, h = hook("reply")](const ServiceReply&) { h(); };
    cycle->on_connection_failure = hook("failure");
    sendCourses();
    if (closer == "failure") {
      http.fail(http.count() - 1);
    } else {
      http.reply(http.count() - 1, R"({"status":"OK"})");
    }
    loop.runUntilIdle();
    EXPECT_FALSE(cycle) << closer;
    EXPECT_EQ(heard.back(), closer);
  }
}

// Once the cycle is gone, dismissing its alert does not reach on_alert_dismissed.
TEST_F(RequestCycleTest, AnAlertClosedAfterItsScreenIsGoneTellsNobody) {
  int dismissed = 0;
  cycle->on_alert_dismissed = [&](int) { ++dismissed; };
  sendCourses();
  http.fail(0);
  loop.runUntilIdle();
  cycle.reset();
  alerts.dismiss(0);
  EXPECT_EQ(dismissed, 0);
}

}  // namespace
}  // namespace kavro

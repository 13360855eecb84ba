#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <QFile>
#include <functional>
#include <string>

#include "qt/AutomatedClientTest.h"

namespace kavro {
namespace {

// What becomes of a typed, unsent answer when the client ends: a real `kavro
// --automation` process on the demo service, killed with SIGKILL (no chance to write
// anything more) or asked to quit. The essay of the running question set is question
// 2007, so its unsent copy is "temp_2007" in the session file.
class UnsentAnswerEndToEndTest : public test::AutomatedClientTest {
 protected:
  void SetUp() override {
    AutomatedClientTest::SetUp();
    launch();
    openDemoCourse("互動式程式設計", "確定");
  }

  // Kills the client the hard way and waits until it has gone.
  void killClient() {
    client.kill();
    ASSERT_TRUE(ended());
  }

  // The essay's unsent copy in the session file (absent when it is not there).
  Json unsentEssayInFile() {
    QFile file(data.filePath("session.json"));
    if (!file.open(QIODevice::ReadOnly)) return Json();
    Json document = JSONValue(file.readAll().toStdString());
    EXPECT_TRUE(document["values"]["accessToken"]["json"].isText());  // the sign-in is there
    return document["values"]["temp_2007"]["json"];
  }
};

TEST_F(UnsentAnswerEndToEndTest, AnAnswerSurvivesAKillThatComesAfterTheQuietDelay) {
  ok("type answerTextView#1 typed before the kill");
  ok("wait 400");  // more than the store's quiet delay of 300 ms
  killClient();
  EXPECT_EQ(unsentEssayInFile(), "typed before the kill");
}

// The price of writing once per burst of typing: a kill within the quiet delay loses what
// was typed during it.
TEST_F(UnsentAnswerEndToEndTest, AKillWithinTheQuietDelayLosesThatTyping) {
  ok("type answerTextView#1 typed just before the kill");
  killClient();
  EXPECT_TRUE(unsentEssayInFile().isAbsent());
}

// Quitting, or being stopped by a signal that can be caught (Ctrl-C in a terminal,
// `kill`, the desktop session ending), writes what waits at once.
TEST_F(UnsentAnswerEndToEndTest, QuittingWritesTheAnswerAtOnce) {
  struct Case {
    const char* how;
    std::function<void(QProcess&)> stop;
  };
  const Case cases[] = {
      {"quit", [](QProcess& client) { client.write("quit\n"); }},
      {"SIGTERM", [](QProcess& client) { client.terminate(); }},
      {"SIGINT", [](QProcess& client) { ::kill(static_cast<pid_t>(client.processId()), SIGINT); }},
      {"SIGHUP", [](QProcess& client) { ::kill(static_cast<pid_t>(client.processId()), SIGHUP); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (client.state() == QProcess::NotRunning) {
      launch();  // still signed in: the course list, or the course it reopens
      ok("waitfor 互動式程式設計 20000");
      send("tap 互動式程式設計");
      ok("waitfor 確定 20000");
    }
    const std::string typed = std::string("typed just before ") + c.how;
    ok("type answerTextView#1 " + typed);
    c.stop(client);
    ASSERT_TRUE(ended());
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(unsentEssayInFile(), typed);
  }
}

}  // namespace
}  // namespace kavro

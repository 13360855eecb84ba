#include <gtest/gtest.h>

#include <QFile>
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

TEST_F(UnsentAnswerEndToEndTest, QuittingWritesTheAnswerAtOnce) {
  ok("type answerTextView#1 typed just before quitting");
  ok("quit");
  ASSERT_TRUE(ended());
  EXPECT_EQ(unsentEssayInFile(), "typed just before quitting");
}

}  // namespace
}  // namespace kavro

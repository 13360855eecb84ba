#include <set>
#include <string>
#include <utility>

#include "qt/AutomatedClientTest.h"

namespace kavro {
namespace {

// From tapping a course to a sent answer, against the demo service the client embeds:
// the demo student answers every kind of question of the running question set of
// 互動式程式設計, and the service's database then holds exactly those answers.
class ClickerEndToEndTest : public test::AutomatedClientTest {
 protected:
  void SetUp() override {
    AutomatedClientTest::SetUp();
    launch();
  }
};

TEST_F(ClickerEndToEndTest, TheDemoStudentAnswersEveryKindAndTheServiceHoldsExactlyThat) {
  openDemoCourse("互動式程式設計", "確定");
  Json page = send("dump");
  EXPECT_EQ(page["screen"], "DetailViewController");

  // The running set: a single choice, "at most 2", "exactly 2", a multiple choice with an
  // "other" option, a single choice with sound, and an essay.
  ok("tap @tag:50002");                 // 正方形
  ok("tap @tag:50004");                 // std::vector
  ok("tap @tag:50005");                 // std::map
  ok("tap @tag:50008");                 // 2
  ok("tap @tag:50010");                 // 7
  ok("tap @tag:50012");                 // Linux
  ok("tap @tag:50015");                 // 其他: its box opens under the row
  ok("type answerTextView#1 FreeBSD");  // the "other" box comes first on the page
  ok("type answerTextView#2 R&D 1+1=2 100%");
  ok("endediting");
  ok("tap @tag:50017");  // C5
  ok("tap sendButton");
  ok("tap popUpConfirmButton");
  ok("waitfor 已作答 20000");
  EXPECT_TRUE(send("alert")["alert"].isNull());
  ok("quit");
  ASSERT_TRUE(ended());

  // Only the items of the running set count; the demo student has older answers too.
  const std::string items =
      " AND question_id IN (SELECT id FROM questions WHERE parent_id = (SELECT parent_id FROM "
      "questions WHERE id = (SELECT question_id FROM options WHERE id = 50002)))";
  std::set<std::pair<std::string, std::string>> choices;
  for (const auto& row : serviceQuery(
           "SELECT option_id, IFNULL(other_text, '') FROM answer_choices WHERE user_id = 1002" +
           items)) {
    choices.emplace(row[0], row[1]);
  }
  std::set<std::pair<std::string, std::string>> expected{
      {"50002", ""}, {"50004", ""}, {"50005", ""},        {"50008", ""},
      {"50010", ""}, {"50012", ""}, {"50015", "FreeBSD"}, {"50017", ""}};
  EXPECT_EQ(choices, expected);
  auto essays = serviceQuery(
      "SELECT question_id, essay_text FROM answers WHERE user_id = 1002 AND "
      "essay_text IS NOT NULL" +
      items);
  ASSERT_EQ(essays.size(), 1u);
  EXPECT_EQ(essays[0][0], "2007");
  EXPECT_EQ(essays[0][1], "R&D 1+1=2 100%");
  EXPECT_EQ(serviceQuery("SELECT COUNT(*) FROM answers WHERE user_id = 1002" + items)[0][0], "6");
}

// The tabs whose screens are not built yet: a tap goes back to the course list, which asks
// for the tab's transition; the client says on stderr that there is none and carries on.
TEST_F(ClickerEndToEndTest, ATabWithoutAScreenIsLoggedAndLeavesTheCourseList) {
  openDemoCourse("互動式程式設計", "確定");
  ok("tap forumTabButton");
  ok("waitfor 課程清單 20000");
  EXPECT_EQ(send("dump")["screen"], "MasterViewController");
  ok("tap 互動式程式設計");  // and the client goes on as before
  ok("waitfor 確定 20000");
  EXPECT_EQ(send("dump")["screen"], "DetailViewController");
  ok("quit");
  ASSERT_TRUE(ended());
  EXPECT_NE(
      client.readAllStandardError().toStdString().find("kavro: no transition named \"ShowForum\""),
      std::string::npos);
}

}  // namespace
}  // namespace kavro

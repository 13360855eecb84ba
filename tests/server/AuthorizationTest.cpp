/*
 * Checks the server's request authorization. A table of user_id/accessToken pairs is sent to the
 * courses endpoint. The same credential rules are then applied to every endpoint whose body format
 * carries accessToken. Further tests check that students reach only their own courses and see only
 * their own answers and evaluation results. Valid tokens are built as sha1 of the user id followed
 * by "_QMZRT". Each check compares only the reply's status text and streams the inputs after a
 * failure. The course test counts stored answers and rollcall entries before and after, so a
 * refused request that still wrote data would fail.
 */
#include <gtest/gtest.h>

#include "service/Endpoints.h"
#include "tests/server/ServerFixture.h"

namespace kavro::server {
namespace {

class ServerAuthorization : public ServerFixture {};

TEST_F(ServerAuthorization, TokenRules) {
  // The ids come from the seeded accounts rather than fixed numbers. The pending account must get
  // its own "PENDING user" status even when its token is built correctly.
  std::string demo = std::to_string(userId("demo@kavro.test"));
  std::string lin = std::to_string(userId("lin@kavro.test"));
  std::string pending = std::to_string(userId("pending@kavro.test"));
  struct Case {
    std::string userId, token, status;
  } cases[] = {
      {demo, sha1(demo + "_QMZRT"), "OK"},
      {demo, sha1(lin + "_QMZRT"), "accessToken wrong"},  // another student's token
      {demo, sha1(demo), "accessToken wrong"},            // without the salt
      {demo, "", "accessToken wrong"},
      {demo, "(null)", "accessToken wrong"},
      {"99999", sha1("99999_QMZRT"), "user not exist"},
      {"(null)", "(null)", "user not exist"},
      {"", sha1(demo + "_QMZRT"), "user not exist"},
      {pending, sha1(pending + "_QMZRT"), "PENDING user"},
  };
  // Every case posts to courses with version=1. An unknown or empty user_id yields "user not
  // exist" whatever token accompanies it, while a known user with any mismatched token yields
  // "accessToken wrong".
  for (const Case& c : cases) {
    EXPECT_EQ(
        post("courses", "user_id=" + c.userId + "&accessToken=" + c.token + "&version=1").status(),
        c.status)
        << c.userId << " " << c.token;
  }

  // Every endpoint that carries user_id and accessToken applies the same rules.
  for (const Endpoint& endpoint : endpoints::kAll) {
    // Endpoints are chosen by their declared body format, so any endpoint listed in
    // endpoints::kAll that takes accessToken is covered without editing this test.
    std::string format(endpoint.bodyFormat);
    if (format.find("accessToken=") == std::string::npos) continue;
    // One shared tail of ids is appended to every request, so the expected status depends only on
    // the credentials in front of it.
    std::string rest = "&course_id=101&clicker_question_id=2001&question_id=2001";
    EXPECT_EQ(post(endpoint.name, "user_id=" + demo + "&accessToken=bad" + rest).status(),
              "accessToken wrong")
        << endpoint.name;
    // 77777 has no account, but its token is computed correctly for that id, so only the missing
    // user can explain the refusal.
    EXPECT_EQ(
        post(endpoint.name, "user_id=77777&accessToken=" + sha1("77777_QMZRT") + rest).status(),
        "user not exist")
        << endpoint.name;
  }
}

// A student reaches only the courses they are enrolled in: 林怡君 is not in 資料結構
// (KAVRO-103) nor 計算機概論 (KAVRO-105); 蔡宜臻 is not in 專題討論 (KAVRO-102).
TEST_F(ServerAuthorization, StudentsReachOnlyTheirOwnCourses) {
  // session() yields the credential part of a form body, which each case extends with "&"-joined
  // parameters.
  std::string lin = session("lin@kavro.test");
  std::string tsai = session("classmate6@kavro.test");
  std::string c102 = courseId("KAVRO-102"), c103 = courseId("KAVRO-103");
  std::string c105 = courseId("KAVRO-105");
  // These lookups resolve real seeded objects the two students are expected not to reach: a quiz
  // set with its first item and option, the evaluation with its group, and the demo account's own
  // peer page with its first item.
  std::string quiz = idOf("SELECT id FROM questions WHERE description = '期末考前複習'");
  std::string quizItem =
      idOf("SELECT MIN(id) FROM questions WHERE parent_id = ?", std::stoll(quiz));
  std::string quizOption =
      idOf("SELECT MIN(id) FROM options WHERE question_id = ?", std::stoll(quizItem));
  std::string evaluation = idOf("SELECT id FROM questions WHERE kind = 'evaluation'");
  std::string demoPage =
      idOf("SELECT id FROM questions WHERE target_user_id = ? AND kind = 'peer_page'",
           userId("demo@kavro.test"));
  std::string demoItem =
      idOf("SELECT MIN(id) FROM questions WHERE parent_id = ?", std::stoll(demoPage));
  std::string group = idOf("SELECT id FROM groups WHERE question_id = ?", std::stoll(evaluation));
  std::string rollcall =
      idOf("SELECT id FROM rollcalls WHERE course_id = ? AND is_current = 1", std::stoll(c102));
  std::string discussion =
      idOf("SELECT id FROM bulletins WHERE course_id = ? AND kind = 'discuss'", std::stoll(c102));
  struct Case {
    std::string endpoint, body;
  } cases[] = {
      {"current_clicker", lin + "&course_id=" + c103},
      {"clicker_history", lin + "&course_id=" + c105},
      {"one_clicker", lin + "&clicker_question_id=" + quiz},
      {"create_combo_clicker_result", lin + "&types[]=choice&question_ids[]=" + quizItem +
                                          "&option_ids[]=" + quizOption +
                                          "&option_answers[]=NO_ANSWER"},
      {"getCurrentRollcall", lin + "&course_id=" + c103},
      {"getRollcallHistory", lin + "&course_id=" + c105},
      {"getChartlets", lin + "&course_id=" + c103},
      {"postFeedback", lin + "&course_id=" + c103 + "&chartlet_id=1"},
      {"getBulletinForumList_v2", lin + "&course_id=" + c105},
      {"postForum", lin + "&course_id=" + c103 + "&title=t&content=c"},
      {"current_clicker", tsai + "&course_id=" + c102},
      {"exist_groups", tsai + "&question_id=" + evaluation},
      {"create_group",
       tsai + "&course_id=" + c102 + "&clicker_question_id=" + evaluation + "&name=x"},
      {"join_group", tsai + "&course_id=" + c102 + "&clicker_question_id=" + evaluation +
                         "&group_id=" + group + "&name=x"},
      {"makeRollcall", tsai + "&rollcall_id=" + rollcall},
      {"getForumReply", tsai + "&bulletin_id=" + discussion},
      {"postForumReply", tsai + "&bulletin_id=" + discussion + "&content=c"},
      {"one_clicker", tsai + "&clicker_question_id=" + demoPage},
      {"create_combo_clicker_result", tsai + "&types[]=choice&question_ids[]=" + demoItem +
                                          "&option_ids[]=1&option_answers[]=NO_ANSWER"},
  };
  // Counts the answers of both students together, so any refused case that still stored a row
  // changes the total.
  auto answers = [&] {
    return idOf("SELECT COUNT(*) FROM answers WHERE user_id IN (?, ?)", userId("lin@kavro.test"),
                userId("classmate6@kavro.test"));
  };
  std::string before = answers();
  for (const Case& c : cases) {
    EXPECT_EQ(post(c.endpoint, c.body).status(), "permission denied")
        << c.endpoint << " " << c.body;
  }
  // Nothing was stored on their behalf.
  EXPECT_EQ(answers(), before);
  // The second student starts with no rollcall entries, so the refused makeRollcall must leave the
  // count at "0"; idOf returns text, hence the string comparison.
  EXPECT_EQ(idOf("SELECT COUNT(*) FROM rollcall_entries WHERE user_id = ?",
                 userId("classmate6@kavro.test")),
            "0");
}

TEST_F(ServerAuthorization, StudentsSeeOnlyTheirOwnAnswersAndResults) {
  std::string demo = session("demo@kavro.test");
  std::string lin = session("lin@kavro.test");
  std::string quiz = idOf("SELECT id FROM questions WHERE description = '第二週 小考'");
  // 陳小安 answered this quiz; 林怡君 sees the same questions without those answers.
  HttpReply mine = post("one_clicker", demo + "&clicker_question_id=" + quiz);
  // Both students open the same quiz. The clicker-level vote says whether the caller answered it,
  // and per-item votes hold only the caller's own answers. So the second student's copy must show
  // empty votes and a null get_scores instead of the other student's data.
  HttpReply theirs = post("one_clicker", lin + "&clicker_question_id=" + quiz);
  const Json& myItem = mine["clicker"]["question"]["combos"][0];
  const Json& theirItem = theirs["clicker"]["question"]["combos"][0];
  EXPECT_EQ(mine["clicker"]["vote"], "YES");
  EXPECT_EQ(theirs["clicker"]["vote"], "NO");
  EXPECT_NE(myItem["vote"], "");
  EXPECT_EQ(theirItem["vote"], "");
  EXPECT_EQ(theirItem["get_scores"].kind(), JsonKind::Null);
  EXPECT_EQ(theirs["clicker"]["question"]["combos"][2]["vote"], "");

  // Each student's evaluation result is their own.
  std::string linPage =
      idOf("SELECT id FROM questions WHERE target_user_id = ? AND kind = 'peer_page'",
           userId("lin@kavro.test"));
  // A peer page belongs to its target user, so only that user may read the evaluation result of
  // it.
  EXPECT_EQ(post("my_evaluation_result", demo + "&clicker_question_id=" + linPage).status(),
            "permission denied");
  EXPECT_EQ(post("my_evaluation_result", lin + "&clicker_question_id=" + linPage).status(), "OK");
}

}  // namespace
}  // namespace kavro::server

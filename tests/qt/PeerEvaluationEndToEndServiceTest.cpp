#include <string>
#include <vector>

#include "qt/AutomatedClientTest.h"

namespace kavro {
namespace {

// The running peer evaluation of 專題討論 against the demo service the client embeds: the
// demo student grades a group member nobody has graded yet, the list then shows that
// classmate as graded, and the service holds the scores and the comment.
class PeerEvaluationEndToEndTest : public test::AutomatedClientTest {
 protected:
  void SetUp() override {
    AutomatedClientTest::SetUp();
    launch();
  }
};

// The grading state shown on the peer row of `name`: the text of its status label, or
// "" when there is no such row. A dump lists every view in page order, each view's
// children right after it.
std::string peerState(const Json& dump, const std::string& name) {
  bool inRow = false;
  for (const Json& view : dump["views"].items()) {
    if (view["class"] == "PeerRowView") {
      if (inRow) return "";
      continue;
    }
    if (view["name"] == "peerNameLabel") inRow = view["text"] == name;
    if (inRow && view["name"] == "peerStatusLabel") return std::string(view["text"].textOr(""));
  }
  return "";
}

// The text of the first view named `name`.
std::string textNamed(const Json& dump, const std::string& name) {
  for (const Json& view : dump["views"].items()) {
    if (view["name"] == name) return std::string(view["text"].textOr(""));
  }
  return "";
}

TEST_F(PeerEvaluationEndToEndTest, TheDemoStudentGradesAGroupMemberWhoThenShowsAsGraded) {
  openDemoCourse("專題討論", "組內互評");
  Json list = send("dump");
  EXPECT_EQ(list["screen"], "DetailViewController");
  EXPECT_EQ(peerState(list, "張志豪"), "已評論");  // graded in the demo data
  ASSERT_EQ(peerState(list, "李佳蓉"), "未評論");

  ok("tap 李佳蓉");
  ok("waitfor 簡報表現 20000");
  Json grading = send("dump");
  // The header names the classmate; the scoring sliders start in the middle of 1 to 5.
  EXPECT_EQ(textNamed(grading, "peerHeaderNameLabel"), "李佳蓉");
  EXPECT_EQ(textNamed(grading, "peerHeaderStatusLabel"), "未評論");
  EXPECT_EQ(textNamed(grading, "sliderScoreLabel"), "3分 (普通)");
  ok("tap scoringSlider#1");  // a tap in the middle keeps 3
  ok("tap scoringSlider#2");
  ok("type answerTextView 簡報節奏很好");
  ok("endediting");
  ok("tap sendButton");
  ok("tap popUpConfirmButton");
  // A successful send goes back to the list.
  ok("waitfor 組內互評 20000");
  EXPECT_TRUE(send("alert")["alert"].isNull());
  Json after = send("dump");
  EXPECT_EQ(peerState(after, "李佳蓉"), "已評論");
  EXPECT_EQ(peerState(after, "劉承恩"), "未評論");
  ok("quit");
  ASSERT_TRUE(ended());

  // The service holds the two scores (labels are the scores) and the comment on 李佳蓉's
  // page, given by the demo student (user 1002).
  auto rows = serviceQuery(
      "SELECT q.position, IFNULL(o.label, ''), IFNULL(a.essay_text, '') "
      "FROM questions q JOIN answers a ON a.question_id = q.id AND a.user_id = 1002 "
      "LEFT JOIN answer_choices c ON c.question_id = q.id AND c.user_id = 1002 "
      "LEFT JOIN options o ON o.id = c.option_id "
      "WHERE q.parent_id = (SELECT p.id FROM questions p JOIN users u "
      "ON u.id = p.target_user_id WHERE p.kind = 'peer_page' "
      "AND u.last_name || u.first_name = '李佳蓉') "
      "ORDER BY q.position");
  const std::vector<std::vector<std::string>> expected = {
      {"0", "3", ""}, {"1", "3", ""}, {"2", "", "簡報節奏很好"}};
  EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace kavro

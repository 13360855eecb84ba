/*
 * Checks how the clicker detail screen turns a server reply into the blocks of its page. Each row
 * of a table pairs a JSON document with the block descriptions that the fixture's blocks() must
 * return, in order. A parameterized test loads each row through showWith and compares the result
 * exactly. Further tests check three things: the vertical stacking of blocks and the scroll
 * content size, the question text view and the screen title, and the icon and wording the
 * confirmation panel takes for each ConfirmationType.
 */
#include <gtest/gtest.h>

#include "clicker/ConfirmationWording.h"
#include "clicker/DetailViewControllerFixture.h"
#include "toolkit/TextDefaults.h"

namespace kavro {
namespace {

// One table row: a reply document and the page it must produce.
struct PageCase {
  // Only for readers of the table; the generated test names use the row index, not this text.
  const char* name;
  const char* document;
  // One string per block, in page order. "end" closes a card, a trailing " *" marks a stored
  // choice, and the last entry describes the send button when the page has one. Peer lists and
  // evaluation results end without a send entry.
  std::vector<std::string> blocks;
};

// Clicker documents against the page the student sees.
const PageCase kPageCases[] = {
    {"single choice, open",
     R"({"status":"OK","clicker":{"vote":"NO","question":{"id":"12","description":"1+1?",
        "is_combo":"NO","is_multi":"NO","is_essay":"NO","is_reanswer":"NO","click_restrict":"0",
        "options":[{"id":"34","description":"2","index":"1"},{"id":35,"description":"3","index":"2"}]}}})",
     {"card 單選題: 1+1?", "option 1. 2", "option 2. 3", "end", "send 確定 on imgInput300"}},
    {"multiple choice answered and open to changes, at most 2",
     R"({"status":"OK","clicker":{"vote":"NO","already_answered_and_can_be_modified":"YES",
        "question":{"id":"12","description":"Pick","is_combo":"NO","is_multi":"YES","is_essay":"NO",
        "is_reanswer":"YES","click_restrict":{"restrict_type":"MOST","restrict_num":2},
        "votes":[{"clicker_option_id":"34"}],
        "options":[{"id":"34","description":"a","index":"A"},{"id":"35","description":"b","index":"B"}]}}})",
     {"card 多選題 [開放修改答案] [已作答] [至多選2項]: Pick", "option A. a", "option B. b", "end",
      "send 確定 on imgInput300"}},
    {"multiple choice locked shows the stored answer and an exact limit",
     R"({"status":"OK","clicker":{"vote":"YES","question":{"id":"12","description":"Pick",
        "is_combo":"NO","is_multi":"YES","is_essay":"NO",
        "click_restrict":{"restrict_type":"MUST","restrict_num":2},
        "votes":[{"clicker_option_id":"35"},{"clicker_option_id":36}],
        "options":[{"id":"34","description":"a","index":"1"},{"id":"35","description":"b","index":"2"},
                   {"id":"36","description":"c","index":"3"}]}}})",
     {"card 多選題 [已作答] [應選2項]: Pick", "option 1. a", "option 2. b *", "option 3. c *",
      "end", "inactive 已作答 on imgInput300G"}},
    {"a limit of type NO shows nothing",
     R"({"status":"OK","clicker":{"vote":"NO","question":{"id":"12","description":"Pick",
        "is_combo":"NO","is_multi":"YES","is_essay":"NO","click_restrict":{"restrict_type":"NO","restrict_num":3},
        "options":[{"id":"34","description":"a","index":"1"}]}}})",
     {"card 多選題: Pick", "option 1. a", "end", "send 確定 on imgInput300"}},
    {"essay locked shows the stored answer read-only",
     R"({"status":"OK","clicker":{"vote":"YES","question":{"id":"40","description":"Why?",
        "is_combo":"NO","is_multi":"NO","is_essay":"YES","vote":"Because."}}})",
     {"card 問答題 [已作答]: Why?", "locked box Because.", "end",
      "inactive 已作答 on imgInput300G"}},
    {"essay open shows the hint",
     R"({"status":"OK","clicker":{"vote":"NO","question":{"id":"40","description":"Why?",
        "is_combo":"NO","is_essay":"YES","vote":"ignored while open"}}})",
     {"card 問答題: Why?", "box 請在此作答", "end", "send 確定 on imgInput300"}},
    {"quiz: the set card sums the item scores, items are numbered in order",
     R"({"status":"OK","clicker":{"vote":"NO","question":{"id":"9","description":"Quiz","is_combo":"YES",
        "is_quiz":"YES","is_reanswer":"YES","combos":[
          {"id":"21","description":"i1","is_multi":"NO","is_essay":"NO","scores":3,
           "options":[{"id":"31","description":"x","index":"1"}]},
          {"id":"22","description":"i2","is_multi":"YES","is_essay":"NO","scores":"7",
           "click_restrict":{"restrict_type":"MUST","restrict_num":2},
           "options":[{"id":"32","description":"y","index":"1"}]},
          {"id":"23","description":"i3","is_essay":"YES","scores":0}]}}})",
     {"card 測驗題組 [開放修改答案] 總分：10分: Quiz", "end", "card 1.單選題 3分: i1",
      "option 1. x", "end", "card 2.多選題 [應選2項] 7分: i2", "option 1. y", "end",
      "card 3.問答題 0分: i3", "box 請在此作答", "end", "send 確定 on imgInput300"}},
    {"a quiz without items scores 0",
     R"({"status":"OK","clicker":{"vote":"NO","question":{"id":"9","description":"Quiz","is_combo":"YES",
        "is_quiz":"YES","combos":[]}}})",
     {"card 測驗題組 總分：0分: Quiz", "end", "send 確定 on imgInput300"}},
    {"is_combo absent reads as a question set",
     R"({"status":"OK","clicker":{"vote":"NO","question":{"id":"9","description":"Set","combos":[
          {"id":"21","description":"i1","is_essay":"YES"}]}}})",
     {"card 題組: Set", "end", "card 1.問答題: i1", "box 請在此作答", "end",
      "send 確定 on imgInput300"}},
    {"a grouped question: the group card takes the first card's place and its marks",
     R"({"status":"OK","clicker":{"vote":"YES","group_id":"5","partners":[{"name":"a"},{"name":"b"}],
        "question":{"id":"12","description":"G","is_combo":"NO","is_essay":"NO","is_group":"YES",
        "is_reanswer":"YES","vote":"34","options":[{"id":"34","description":"a","index":"1"}]}}})",
     {"group 分組資訊 2位組員", "card 單選題: G", "option 1. a *", "end",
      "inactive 已作答 on imgInput300G"}},
    {"an evaluation result: result cards without inputs and no send button",
     R"({"status":"OK","clicker":{"vote":"YES","is_evaluation_result":"YES","question":{"id":"9",
        "description":"Mine","is_combo":"YES","average_point":"4.5","rank":"2","combos":[
          {"id":"21","description":"score","is_multi":"NO","is_essay":"NO","average_point":"3.456",
           "options":[{"id":"31","description":"","index":"1","votes":2,"points":1}]},
          {"id":"22","description":"say","is_essay":"YES",
           "vote_essay_result_array":[{"answer":"good"},{"answer":"ok"}]}]}}})",
     {"peer header  [平均：4.50分] [排名：2]", "card 1.評分 3.46分: score", "result 2票 1分", "end",
      "card 2.評論 2則評論: say", "comment good", "comment ok", "end"}},
    {"a peer's answer opened for grading",
     R"({"status":"OK","clicker":{"vote":"NO","question":{"id":"9","description":"Peer",
        "is_combo":"YES","belong_evaluation":"77","combos":[
          {"id":"21","description":"score","is_multi":"NO","is_essay":"NO",
           "options":[{"id":"31","description":"","index":"1"}]},
          {"id":"22","description":"say","is_essay":"YES"}]}}})",
     {"peer header  [未評論]", "card 1.評分 1: score", "slider 1-1 at 1.00", "score 1分", "end",
      "card 2.評論: say", "box 請在此作答", "end", "send 確定 on imgInput300"}},
    {"a graded peer's answer is locked with its own answered text",
     R"({"status":"OK","clicker":{"vote":"YES","question":{"id":"9","description":"Peer",
        "is_combo":"YES","belong_evaluation":"77","combos":[
          {"id":"22","description":"say","is_essay":"YES","vote":"nice"}]}}})",
     {"peer header  [已評論]", "card 1.評論: say", "locked box nice", "end",
      "inactive 已評論 on imgInput300G"}},
    {"a peer list: its card, strip and rows, no send button",
     R"({"status":"OK","is_evaluation":"YES","id":"77","title":"Grade them","divide_line_position":1,
        "evaluation_questions":[{"id":"81","peer_name":"A"},{"id":"82","peer_name":"B"}]})",
     {"card 同儕互評: Grade them", "end", "peer A on imgTeamPersonal [未評論]", "header 組內互評",
      "peer B on imgTeamBgBody [未評論]"}},
};

// Joins the shared detail-screen fixture with gtest's parameter interface, so each PageCase runs
// on a freshly shown screen.
class DetailPageTest : public test::DetailScreenTest,
                       public ::testing::WithParamInterface<PageCase> {};

// A row passes only if its document raises no alert, leaves the empty state hidden and yields
// exactly the expected blocks. An extra, missing or reordered block fails it.
TEST_P(DetailPageTest, BuildsTheBlocksOfTheDocument) {
  showWith(GetParam().document);
  EXPECT_EQ(app.shownAlert(), nullptr);
  EXPECT_TRUE(named("emptyStateView")->isHidden());
  EXPECT_EQ(blocks(), GetParam().blocks);
}

// Names the instances Case0, Case1 and so on. gtest test names allow only letters, digits and
// underscores, and the free-text case names contain spaces, commas and colons.
INSTANTIATE_TEST_SUITE_P(Documents, DetailPageTest, ::testing::ValuesIn(kPageCases),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                           // The index follows the table order, so a failing CaseN is the Nth row
                           // counted from zero.
                           return "Case" + std::to_string(info.index);
                         });

class DetailPageLayoutTest : public test::DetailScreenTest {};

// Spacing rules under test: the first card starts 22 down, its strip touches it, and the next card
// follows 2 lower. The send button sits 20 below the block before it, and the content height adds
// another 20. For example, a send button at y=300 with height 44 gives a content height of 364.
TEST_F(DetailPageLayoutTest, BlocksStackWithTheFirstCardMarginAndTheContentHeightFollows) {
  showWith(R"({"status":"OK","clicker":{"vote":"NO","question":{"id":"9","description":"Set",
      "is_combo":"YES","combos":[{"id":"21","description":"i1","is_essay":"NO",
      "options":[{"id":"31","description":"x","index":"1"}]}]}}})");
  // Guards the indexed reads below, including the one taken just before the send button.
  const auto& children = clickerScrollView()->subviews();
  ASSERT_GE(children.size(), 5u);
  EXPECT_EQ(children[0]->frame().y(), 22);  // the first card
  double bottom = children[0]->frame().maxY();
  EXPECT_EQ(children[1]->frame().y(), bottom);  // its strip
  bottom = children[1]->frame().maxY();
  EXPECT_EQ(children[2]->frame().y(), bottom + 2);  // the item's card
  View* send = sendButton();
  ASSERT_NE(send, nullptr);
  // The send button is expected to be the last subview, so the block above it is at size()-2.
  EXPECT_EQ(send->frame().y(), children[children.size() - 2]->frame().maxY() + 20);
  EXPECT_EQ(clickerScrollView()->contentSize().height, send->frame().maxY() + 20);
  // Building the page must not scroll it; it opens at the top.
  EXPECT_EQ(clickerScrollView()->contentOffset().y, 0);
}

TEST_F(DetailPageLayoutTest, QuestionTextDetectsLinksAndTheTitleIsTheCourseName) {
  showWith(R"({"status":"OK","clicker":{"vote":"NO","question":{"id":"40","is_combo":"NO",
      "is_essay":"YES","description":"See https://x.example.edu/a.pdf."}}})");
  // The document has no course field, so this title comes from the course the fixture set up, not
  // from the question. The name "titleLable" is the view's own name.
  EXPECT_EQ(named<Label>("titleLable")->text(), "微積分");
  auto* text = clickerScrollView()->viewNamedAs<TextView>("questionTextView");
  ASSERT_NE(text, nullptr);
  // The question text is read-only, yet its links are still detected.
  EXPECT_FALSE(text->isEditable());
  ASSERT_EQ(text->links().size(), 1u);
  // The sentence's closing full stop is not part of the detected link.
  EXPECT_EQ(text->links()[0].url, "https://x.example.edu/a.pdf");
}

// Exercises the panel directly, with no screen. Each type picks its own icon, title and subtitle,
// while both buttons keep the same titles.
TEST(ConfirmationWordingTest, WordingFollowsTheConfirmationType) {
  struct Case {
    ConfirmationType type;
    const char* icon;
    const char* title;
    const char* subtitle;
  };
  const Case cases[] = {
      {ConfirmationType::Editable, "imgCheck1", "確定要送出答案嗎？",
       "悔改永遠來得及，在題目關閉之前"},
      {ConfirmationType::Evaluation, "imgCheck2", "確定要送出評論嗎？", "評好評滿"},
      {ConfirmationType::Plain, "imgCheckpoint2", "確定要送出答案嗎？", "一言既出駟馬難追"},
  };
  // Default-constructed; the expected strings are what confirmationContent produces through it.
  const KeyLocalizer keys;
  ConfirmationPanel panel;
  // A new panel starts hidden until show is called.
  EXPECT_TRUE(panel.isHidden());
  for (const Case& c : cases) {
    // The same panel is reused for every type, so each show must replace the previous icon and
    // texts. A field left over from the earlier type would fail the next case.
    panel.show(confirmationContent(keys, c.type));
    EXPECT_TRUE(panel.isPanelShown());
    EXPECT_EQ(panel.viewNamedAs<ImageView>("popUpIconImageView")->imageName(), c.icon);
    EXPECT_EQ(panel.viewNamedAs<Label>("popUpTitleLabel")->text(), c.title);
    EXPECT_EQ(panel.viewNamedAs<Label>("popUpSubtitleLabel")->text(), c.subtitle);
    EXPECT_EQ(panel.viewNamedAs<Button>("popUpCancelButton")->currentTitle(), "取消");
    EXPECT_EQ(panel.viewNamedAs<Button>("popUpConfirmButton")->currentTitle(), "確定");
  }
}

}  // namespace
}  // namespace kavro

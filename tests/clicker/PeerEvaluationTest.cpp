/*
 * Tests the peer evaluation flow of the detail screen. Pure helpers come first: the score slider's
 * scale and texts, the grading page's average and rank texts, and the peer row backgrounds. Then
 * the screen is driven through the fixture's fake HTTP, main loop and touches. Each screen test
 * shows a peer list, taps a row to fetch either a classmate's grading page or the student's own
 * result, and compares the page as blocks() lines. Every request the screen makes is answered with
 * reply() before the next step, so the order of taps and replies matters.
 */
#include <gtest/gtest.h>

#include "clicker/DetailViewControllerFixture.h"
#include "clicker/GradingPage.h"
#include "clicker/PeerRowsBuilder.h"
#include "clicker/ScoringSlider.h"
#include "support/FakeImageCodec.h"
#include "support/MemoryFileSystem.h"
#include "toolkit/Slider.h"
#include "toolkit/TextDefaults.h"
#include "ui/ImageCache.h"

namespace kavro {
namespace {

// Every expected text below is built from what this localizer returns, so changing it changes
// every expected string.
const KeyLocalizer kKeys;  // the texts as their keys

// --- The score scale and its texts ---

std::vector<ClickerOption> scale(std::vector<std::string> indexes) {
  // Builds one option per index, with ids counting up from 101; {"1","2"} gives ids 101 and 102
  // with indexes "1" and "2".
  std::vector<ClickerOption> options;
  int id = 100;
  for (std::string& index : indexes) {
    ClickerOption option;
    // A braced init list is evaluated left to right, so the increment runs first and both the text
    // and the number hold the new id, "101" and 101.
    option.id = ClickerId{std::to_string(++id), id};
    option.index = std::move(index);
    options.push_back(std::move(option));
  }
  return options;
}

TEST(ScoringSliderTest, TopScoreAndStartHalfwayRoundedAwayFromZero) {
  struct Case {
    std::vector<std::string> indexes;
    int top;
    int start;
  };
  // top is the highest index read as a number; start is half of top, rounded away from zero: 5
  // gives 2.5 and then 3, 3 gives 1.5 and then 2, and an empty scale gives 0 and 0.
  const Case cases[] = {
      {{"1", "2", "3", "4", "5"}, 5, 3},  // 2.5 rounds up
      {{"1", "2", "3", "4"}, 4, 2},
      {{"1"}, 1, 1},              // 0.5 rounds up, never to 0
      {{"10", "2", "7"}, 10, 5},  // compared as numbers, not as texts
      {{"3", "x", ""}, 3, 2},     // 1.5; unreadable indexes score nothing
      {{}, 0, 0},
  };
  for (const Case& c : cases) {
    const int top = ScoringSlider::topScore(scale(c.indexes));
    EXPECT_EQ(top, c.top) << ::testing::PrintToString(c.indexes);
    EXPECT_EQ(ScoringSlider::startScore(top), c.start) << top;
  }
  // A slider value rounds to the nearest score, with halves going up: 4.4 gives 4, 4.5 gives 5,
  // 1.49 gives 1.
  EXPECT_EQ(ScoringSlider::scoreForValue(4.4), 4);
  EXPECT_EQ(ScoringSlider::scoreForValue(4.5), 5);
  EXPECT_EQ(ScoringSlider::scoreForValue(1.49), 1);
}

TEST(ScoringSliderTest, LabelTextWithAndWithoutDescriptions) {
  const std::vector<std::string> three = {"poor", "fair", "good"};
  // The description is picked by the score minus one, so score 2 takes "fair". With no list, or
  // with a score past its end, only the number shows.
  EXPECT_EQ(ScoringSlider::scoreText(kKeys, 2, three), "2分 (fair)");
  EXPECT_EQ(ScoringSlider::scoreText(kKeys, 3, three), "3分 (good)");
  EXPECT_EQ(ScoringSlider::scoreText(kKeys, 2, {}), "2分");
  // A score past the descriptions has none of its own.
  EXPECT_EQ(ScoringSlider::scoreText(kKeys, 4, three), "4分");
}

TEST(GradingPageTest, AverageAndRankShowDashesWhileTheAverageIsZero) {
  struct Case {
    const char* average;
    const char* rank;
    const char* averageText;
    const char* rankText;
  };
  // The average is printed with two decimals (3.456 gives 3.46, 4 gives 4.00) and the rank as it
  // is given. An average that reads as zero, including "0.00" and "", turns both texts into dashes
  // whatever the rank is.
  const Case cases[] = {
      {"3.456", "2", "平均：3.46分", "排名：2"},
      {"4", "1/30", "平均：4.00分", "排名：1/30"},
      {"0", "5", "平均：-", "排名：-"},
      {"0.00", "5", "平均：-", "排名：-"},
      {"", "", "平均：-", "排名：-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GradingPage::averageText(kKeys, c.average), c.averageText) << c.average;
    EXPECT_EQ(GradingPage::rankText(kKeys, c.average, c.rank), c.rankText) << c.average;
  }
}

TEST(PeerRowsBuilderTest, BackgroundsFollowThePositionInTheirBox) {
  struct Case {
    std::size_t count;
    int divide;
    std::vector<std::string> backgrounds;
  };
  // divide is the number of rows above the header. With 5 rows and divide 2, rows 0-1 form the top
  // box (header, then bottom), and rows 2-4 form a box that starts with body and ends with bottom.
  // A lone top row gets the personal background.
  const Case cases[] = {
      {1, 0, {"imgTeamPersonal"}},
      {1, 1, {"imgTeamPersonal"}},
      {3, 0, {"imgTeamBgHeader", "imgTeamBgBody", "imgTeamBgBtn"}},
      // The own entry alone, the others under the header.
      {3, 1, {"imgTeamPersonal", "imgTeamBgBody", "imgTeamBgBtn"}},
      {5, 2, {"imgTeamBgHeader", "imgTeamBgBtn", "imgTeamBgBody", "imgTeamBgBody", "imgTeamBgBtn"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < c.count; ++i) {
      shown.push_back(PeerRowsBuilder::rowBackground(i, c.count, c.divide));
    }
    EXPECT_EQ(shown, c.backgrounds) << c.count << " rows, divide " << c.divide;
  }
  // The id 100726 gets its own mark; the other ids tried here, the empty one included, get the
  // plain tag.
  EXPECT_EQ(PeerRowsBuilder::mineMark("100726"), "fire_background");
  EXPECT_EQ(PeerRowsBuilder::mineMark("7"), "imgTag");
  EXPECT_EQ(PeerRowsBuilder::mineMark(""), "imgTag");
}

// --- The screen ---

// A peer list: the student's own entry first (alone above the "組內互評" header), then two
// classmates, one already graded.
std::string peerList(const char* secondEvaluated = "false", const char* belongUser = "7") {
  // The JSON is joined from raw strings so that Bo's is_evaluated and the own entry's belong_user
  // can vary. secondEvaluated goes in without quotes, so it must be a JSON literal such as false
  // or true. A divide_line_position of 1 keeps only the own entry above the header.
  return std::string(R"({"status":"OK","is_evaluation":"YES","id":"77","title":"Grade them",
      "divide_line_position":1,"evaluation_questions":[
        {"id":"81","peer_name":"Me","is_mine":"YES","is_evaluated":false,"belong_user":")") +
         belongUser + R"(","profile_icon":"http://pic.example.edu/me.png"},
        {"id":"82","peer_name":"Bo","is_mine":"NO","is_evaluated":)" +
         secondEvaluated +
         R"(,"belong_user":"8"},
        {"id":"83","peer_name":"Cy","is_mine":"NO","is_evaluated":"YES","belong_user":"9"}]})";
}

// Bo's answer opened for grading: a scoring item on a scale of 1 to 5 with three score
// descriptions, and a comment item. `vote` "YES" with stored answers locks it.
std::string gradingPage(const char* vote = "NO", const char* storedScore = "",
                        const char* storedComment = "") {
  // vote, the stored score and the stored comment all go inside quotes. The stored score is an
  // option id such as "212", which the page shows as score 2.
  return std::string(R"({"status":"OK","clicker":{"vote":")") + vote +
         R"(","question":{"id":"90","description":"Bo's answer","is_combo":"YES",
      "belong_evaluation":"77","score_description":["poor","fair","good"],"combos":[
        {"id":"21","description":"How good?","is_multi":"NO","is_essay":"NO","vote":")" +
         storedScore + R"(","options":[
          {"id":"211","index":"1"},{"id":"212","index":"2"},{"id":"213","index":"3"},
          {"id":"214","index":"4"},{"id":"215","index":"5"}]},
        {"id":"22","description":"Say why","is_essay":"YES","vote":")" +
         storedComment + R"("}]}}})";
}

class PeerEvaluationScreenTest : public test::DetailScreenTest {
 protected:
  // Rows are found by tag, which here matches the peer entry's id (81, 82 or 83). A miss records a
  // test failure and returns null.
  PeerRowView* peerRow(int id) const {
    for (PeerRowView* r : pageViews<PeerRowView>()) {
      if (r->tag() == id) return r;
    }
    ADD_FAILURE() << "no peer row " << id;
    return nullptr;
  }
  Slider* slider() const { return clickerScrollView()->viewNamedAs<Slider>("scoringSlider"); }
  // Slides the slider with a finger from its thumb to the place of `value`, and lets go.
  void slideTo(double value) {
    Slider* s = slider();
    ASSERT_NE(s, nullptr);
    // The thumb centre travels across the width minus one thumb width, starting half a thumb in.
    // For example, on a 1-5 slider 200 wide with a 20-wide thumb, value 4.4 maps to x = 10 + 3.4 /
    // 4 × 180 = 163.
    const double y = s->bounds().height() / 2;
    const double span = s->bounds().width() - Slider::kThumbWidth;
    const double x = Slider::kThumbWidth / 2 +
                     (value - s->minimumValue()) / (s->maximumValue() - s->minimumValue()) * span;
    // The touch begins on the thumb's current centre so that it grabs the thumb; each point is
    // converted from the slider's own coordinates before the app gets it.
    app.touchBegan(s->convertPointTo({s->thumbRect(s->value()).center().x, y}, nullptr));
    app.touchMoved(s->convertPointTo({x, y}, nullptr));
    app.touchEnded(s->convertPointTo({x, y}, nullptr));
    // Lets any work queued by the release finish before the caller reads the slider or the
    // answers.
    loop.runUntilIdle();
  }
  // Taps Bo's row (82) and leaves the grading request unanswered, so each test replies with the
  // page it needs.
  void openBo() {
    showWith(peerList());
    peerRow(82)->sendTap();
    loop.runUntilIdle();
  }
};

TEST_F(PeerEvaluationScreenTest, PeerRowsShowTheirBoxesStatesAndMarks) {
  showWith(peerList());
  EXPECT_EQ(blocks(),
            (std::vector<std::string>{"card 同儕互評: Grade them", "end",
                                      "peer Me on imgTeamPersonal mark imgTag", "header 組內互評",
                                      "peer Bo on imgTeamBgBody [未評論]",
                                      "peer Cy on imgTeamBgBtn [已評論]"}));
  EXPECT_EQ(peerRow(83)->statusLabel()->textColor(), PeerRowView::kEvaluatedColor);
  EXPECT_EQ(peerRow(82)->statusLabel()->textColor(), PeerRowView::kNotEvaluatedColor);
  for (int id : {81, 82, 83}) {
    PeerRowView* r = peerRow(id);
    EXPECT_EQ(r->indicatorImageView()->imageName(), "imgIndicator");
    EXPECT_EQ(r->avatarImageView()->imageName(), "student_default_icon");
    EXPECT_EQ(r->avatarImageView()->cornerRadius(), r->avatarImageView()->frame().width() / 2);
  }
  // 20 points of space after the last row end the page.
  EXPECT_EQ(clickerScrollView()->contentSize().height, peerRow(83)->frame().maxY() + 20);
  const auto& peers = page().peerEvaluation().peerNameAndAvatarUrlDictionary;
  ASSERT_EQ(peers.count("81"), 1u);
  EXPECT_EQ(peers.at("81").avatarUrl, "http://pic.example.edu/me.png");
  EXPECT_EQ(peers.at("82").name, "Bo");

  // The fire user's own entry carries the fire mark.
  detail->reloadAllContents();
  reply(peerList("false", "100726"));
  EXPECT_EQ(peerRow(81)->markImageView()->imageName(), "fire_background");
}

TEST_F(PeerEvaluationScreenTest, GradingStartsHalfwaySnapsOnReleaseAndRecordsTheOptionId) {
  openBo();
  const HttpRequest& fetch = http.lastRequest();
  EXPECT_TRUE(fetch.url.ends_with("/index.php/app/one_clicker")) << fetch.url;
  EXPECT_EQ(fetch.body, "user_id=7&accessToken=t0k&clicker_question_id=82");
  EXPECT_TRUE(detail->isQuestionUnderEvaluation());
  EXPECT_TRUE(blocks().empty());  // the list went at once

  // The slider starts at startScore(5) = 3, and that start is already recorded as option 213
  // before any touch.
  reply(gradingPage());
  EXPECT_EQ(blocks(), (std::vector<std::string>{
                          "peer header Bo [未評論]", "card 1.評分 3: How good?",
                          "slider 1-5 at 3.00", "score 3分 (good)", "end", "card 2.評論: Say why",
                          "box 請在此作答", "end", "send 確定 on imgInput300"}));
  ASSERT_NE(page().answers().choice("21"), nullptr);
  EXPECT_EQ(*page().answers().choice("21"), ClickerAnswers::Value(std::string("213")));

  // On release, 4.4 snaps to 4 and records option 214; later 1.6 snaps to 2 and records option
  // 212.
  slideTo(4.4);
  EXPECT_EQ(slider()->value(), 4);
  EXPECT_EQ(*page().answers().choice("21"), ClickerAnswers::Value(std::string("214")));
  // While grading, this card label shows the bare score, with no unit.
  auto* card = clickerScrollView()->viewNamedAs<Label>("averagePointLabel");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->text(), "4");
  EXPECT_EQ(clickerScrollView()->viewNamedAs<Label>("sliderScoreLabel")->text(),
            "4分");  // score 4 has no description of its own

  slideTo(1.6);
  EXPECT_EQ(slider()->value(), 2);
  EXPECT_EQ(card->text(), "2");
  EXPECT_EQ(clickerScrollView()->viewNamedAs<Label>("sliderScoreLabel")->text(), "2分 (fair)");
  EXPECT_EQ(*page().answers().choice("21"), ClickerAnswers::Value(std::string("212")));
}

TEST_F(PeerEvaluationScreenTest, SendingAGradingUsesTheEvaluationWordingAndReturnsToTheList) {
  openBo();
  reply(gradingPage());
  slideTo(5);
  TextView* comment = box(22);
  ASSERT_NE(comment, nullptr);
  ASSERT_TRUE(comment->becomeFirstResponder());
  comment->insertText("clear");
  sendButton()->sendTap();
  EXPECT_EQ(named<ImageView>("popUpIconImageView")->imageName(), "imgCheck2");
  EXPECT_EQ(named<Label>("popUpTitleLabel")->text(), "確定要送出評論嗎？");
  named<Button>("popUpConfirmButton")->sendTap();
  loop.runUntilIdle();

  const HttpRequest& send = http.lastRequest();
  EXPECT_TRUE(send.url.ends_with("/create_combo_clicker_result")) << send.url;
  // A choice item sends its option id with the answer NO_ANSWER, while an essay item sends its
  // text both as option id and as answer. The items go in page order, 21 and then 22.
  EXPECT_EQ(send.body,
            "device=IOS&user_id=7&accessToken=t0k&types[]=choice&types[]=essay"
            "&question_ids[]=21&question_ids[]=22&option_ids[]=215&option_ids[]=clear"
            "&option_answers[]=NO_ANSWER&option_answers[]=clear");

  // The OK reply makes the screen fetch the current clicker once more and leave evaluation mode;
  // the next reply answers that fetch with Bo now graded.
  const std::size_t fetchesBefore = fetchCount();
  reply(R"({"status":"OK"})");
  EXPECT_EQ(fetchCount(), fetchesBefore + 1);  // the current clicker again
  EXPECT_FALSE(detail->isQuestionUnderEvaluation());
  reply(peerList("true"));
  // Index 4 is Bo's row, after the card, its end, the own row and the header.
  EXPECT_EQ(blocks()[4], "peer Bo on imgTeamBgBody [已評論]");
}

TEST_F(PeerEvaluationScreenTest, AGradedAnswerIsLockedOnTheGreyTrackWithItsStoredScore) {
  openBo();
  // A stored vote of option 212 shows as score 2, and it locks the slider, the comment box and the
  // send button.
  reply(gradingPage("YES", "212", "fine"));
  EXPECT_EQ(blocks(),
            (std::vector<std::string>{"peer header Bo [已評論]", "card 1.評分 2分: How good?",
                                      "slider 1-5 at 2.00 locked", "score 2分 (fair)", "end",
                                      "card 2.評論: Say why", "locked box fine", "end",
                                      "inactive 已評論 on imgInput300G"}));
  Slider* s = slider();
  EXPECT_EQ(s->minimumTrackImage(), "imgMedialineStartGray");
  // A finger cannot move it.
  const Point from = s->convertPointTo({s->thumbRect(s->value()).center().x, 15}, nullptr);
  app.touchBegan(from);
  app.touchMoved({from.x + 150, from.y});
  app.touchEnded({from.x + 150, from.y});
  loop.runUntilIdle();
  EXPECT_EQ(s->value(), 2);
  // Once locked, the card shows the stored score with its unit, unlike the bare "4" on an open
  // grading page.
  EXPECT_EQ(clickerScrollView()->viewNamedAs<Label>("averagePointLabel")->text(), "2分");
}

TEST_F(PeerEvaluationScreenTest, TheOwnRowOpensTheResultWithHistogramsAndComments) {
  showWith(peerList());
  peerRow(81)->sendTap();
  loop.runUntilIdle();
  EXPECT_TRUE(http.lastRequest().url.ends_with("/index.php/app/my_evaluation_result"));
  EXPECT_EQ(http.lastRequest().body, "user_id=7&accessToken=t0k&clicker_question_id=81");
  // The result gives the overall average and rank, each scoring item's average with the votes and
  // points per option, and each essay item's list of answers.
  reply(R"({"status":"OK","clicker":{"vote":"YES","is_evaluation_result":"YES","question":{
      "id":"90","description":"Mine","is_combo":"YES","average_point":"3.456","rank":"4",
      "combos":[
        {"id":"21","description":"How good?","is_multi":"NO","is_essay":"NO","average_point":"3.5",
         "options":[{"id":"211","index":"1","votes":0,"points":1},
                    {"id":"213","index":"3","votes":1,"points":3},
                    {"id":"214","index":"4","votes":2,"points":4}]},
        {"id":"22","description":"Nobody scored","is_multi":"NO","is_essay":"NO","average_point":"0",
         "options":[{"id":"221","index":"1","votes":0,"points":1}]},
        {"id":"23","description":"Say why","is_essay":"YES",
         "vote_essay_result_array":[{"answer":"clear"},{"answer":"too long"}]},
        {"id":"24","description":"Anything else","is_essay":"YES","vote_essay_result_array":[]}]}}})");
  // Option 211, with zero votes, gives no result line. An item whose average is "0" gets a
  // no-score line instead, and an empty answer list gets a no-comment line.
  EXPECT_EQ(blocks(), (std::vector<std::string>{
                          "peer header Me [平均：3.46分] [排名：4]",
                          "card 1.評分 3.50分: How good?", "result 1票 3分", "result 2票 4分",
                          "end", "card 2.評分 0.00分: Nobody scored", "none 尚無評分", "end",
                          "card 3.評論 2則評論: Say why", "comment clear", "comment too long",
                          "end", "card 4.評論 0則評論: Anything else", "none 尚無評論", "end"}));
  EXPECT_EQ(sendButton(), nullptr);

  // Nobody graded the student yet: dashes for both.
  detail->backButtonClicked();
  // Back from the result fetches the list again, and this reply answers that fetch before the own
  // row is tapped a second time.
  reply(peerList());
  peerRow(81)->sendTap();
  reply(R"({"status":"OK","clicker":{"vote":"YES","is_evaluation_result":"YES","question":{
      "id":"90","is_combo":"YES","average_point":"0","rank":"30","combos":[]}}})");
  EXPECT_EQ(blocks(), (std::vector<std::string>{"peer header Me [平均：-] [排名：-]"}));
}

TEST_F(PeerEvaluationScreenTest, BackFromASubPageReloadsTheListInsteadOfLeaving) {
  openBo();
  reply(gradingPage());
  const std::size_t fetchesBefore = fetchCount();
  const std::size_t stackBefore = nav->viewControllers().size();
  detail->backButtonClicked();
  loop.runUntilIdle();
  // Back from a grading page costs exactly one fetch and pops nothing from the navigation stack.
  EXPECT_EQ(fetchCount(), fetchesBefore + 1);
  EXPECT_EQ(nav->viewControllers().size(), stackBefore);
  EXPECT_FALSE(detail->isQuestionUnderEvaluation());
  reply(peerList("true"));
  EXPECT_EQ(blocks().size(), 6u);
  EXPECT_EQ(page().answers().choice("21"), nullptr);  // the grading went with its page

  // On the list itself the back button leaves the tab.
  detail->backButtonClicked();
  loop.runUntilIdle();
  EXPECT_EQ(nav->viewControllers().size(), stackBefore - 1);
}

TEST_F(PeerEvaluationScreenTest, AvatarsComeFromThePictureCache) {
  test::MemoryFileSystem files;
  test::FakeImageCodec codec;
  ImageCache cache{files, codec};
  files.createDirectory("/caches/imageCaches");
  // The cached file is stored under the avatar URL's file name, me.png, so the own avatar can load
  // without a download.
  files.files["/caches/imageCaches/me.png"] = test::FakeImageCodec::file(4, 4, "me", "PNG");
  nav = showInNavigation(screen("Login"));
  nav->pushViewController(screen("Courses"), Animated::No);
  // The screen is built here instead of by showWith so that its context carries this cache; Login
  // and Courses are pushed first to form the usual stack below it.
  detail = std::make_shared<DetailViewController>(ScreenContext{app, *store, http, loop, &cache});
  detail->setCourseID(Json("31"));
  nav->pushViewController(detail, Animated::No);
  loop.runUntilIdle();
  reply(peerList());
  // So far the list fetch is the only request, which shows that no avatar was downloaded.
  const std::size_t requests = http.count();
  ImageView* mine = peerRow(81)->avatarImageView();
  ASSERT_NE(mine->image(), nullptr);
  EXPECT_EQ(test::FakeImageCodec::label(*mine->image()), "me");
  EXPECT_EQ(requests, 1u);  // cached: no download; the others have no avatar URL

  // The own result's header shows the same picture.
  peerRow(81)->sendTap();
  reply(R"({"status":"OK","clicker":{"vote":"YES","is_evaluation_result":"YES","question":{
      "id":"90","is_combo":"YES","average_point":"2","rank":"1","combos":[]}}})");
  // The result page's header avatar is looked up on the page itself, and it must show the same
  // cached picture as the row.
  ImageView* header = GradingPage::avatarImageView(page().page());
  ASSERT_NE(header, nullptr);
  ASSERT_NE(header->image(), nullptr);
  EXPECT_EQ(test::FakeImageCodec::label(*header->image()), "me");
}

}  // namespace
}  // namespace kavro

/*
 * Tests what the clicker detail screen does over time. It fetches the current clicker on appearing
 * without sending duplicate requests, and it shows an empty state or alerts for bad replies. It
 * drops replies that arrive after its views are gone. Sending is checked end to end: confirmation,
 * then the request body, then the handling of each reply. The rest covers the grouping alerts and
 * their transitions, back and tab navigation, keyboard scrolling and the registered segues. The
 * fixture supplies the fake app, http, event loop, store and navigation stack, and
 * loop.runUntilIdle or loop.advance drains queued work before each check.
 */
#include "clicker/DetailViewController.h"

#include <gtest/gtest.h>

#include "clicker/ClickerTransitions.h"
#include "clicker/DetailViewControllerFixture.h"
#include "clicker/GroupingHandOver.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;

// An open single choice that allows reanswering, used as the ordinary good reply. Because
// reanswering is allowed, sending it shows the Editable wording (imgCheck1).
const char* kSingle = R"({"status":"OK","clicker":{"vote":"NO","question":{"id":"12",
    "description":"Q","is_combo":"NO","is_multi":"NO","is_essay":"NO","is_reanswer":"YES",
    "options":[{"id":"34","description":"a","index":"1"},{"id":"35","description":"b","index":"2"}]}}})";

// is_group is YES but group_id is "0" with no partners. This is the grouped essay that raises the
// need-grouping alert.
const char* kGroupedWithoutGroup = R"({"status":"OK","clicker":{"vote":"NO","group_id":"0",
    "partners":[],"question":{"id":"12","description":"Q","is_combo":"NO","is_essay":"YES",
    "is_group":"YES"}}})";

// A grouping screen stand-in that records what it was handed.
class GroupingScreen : public ViewController, public GroupingHandOver {
 public:
  using ViewController::ViewController;
  // Each setter keeps what it was handed, so a test can read it back after the push.
  void setCourseName(std::string name) override { courseName = std::move(name); }
  void setPartners(Json value) override { partners = std::move(value); }
  void setCanLeaveGroup(std::string flag) override { canLeaveGroup = std::move(flag); }
  void setMainQuestionID(std::string id) override { mainQuestionID = std::move(id); }
  std::string courseName, canLeaveGroup, mainQuestionID;
  Json partners;
};

class DetailScreenBehaviourTest : public test::DetailScreenTest {
 protected:
  // Registers a push whose factory returns the one captured screen. The test then holds the very
  // object that gets pushed and can compare it with topViewController.
  std::shared_ptr<GroupingScreen> registerGrouping(const char* identifier) {
    auto screen = std::make_shared<GroupingScreen>(app);
    app.registerSegue(identifier, SegueKind::Push, [screen] { return screen; });
    return screen;
  }
  std::string alertText() const {
    const AlertRequest* alert = app.shownAlert();
    // Joins title and message with " / " so a whole alert compares as one string; returns "none"
    // when no alert is shown.
    return alert ? alert->title + " / " + alert->message : std::string("none");
  }
};

TEST_F(DetailScreenBehaviourTest, AppearingFetchesTheCurrentClickerOnceAndStoresTheCourse) {
  // Preset to "1", but the request carries course_id=31 and the store ends up with "31". The
  // screen sends and stores its own course, not this value.
  store->setObject(sessionKeys::courseID, "1");
  show();
  ASSERT_EQ(http.count(), 1u);
  EXPECT_EQ(http.lastRequest().url, "https://s.example.edu/index.php/app/current_clicker");
  EXPECT_EQ(http.lastRequest().body, "user_id=7&accessToken=t0k&course_id=31");
  EXPECT_EQ(detail->linkType(), "getClickersFromServer");
  EXPECT_EQ(store->objectForKey(sessionKeys::courseID), Json("31"));
  EXPECT_TRUE(named<ActivityIndicator>("activityIndicator")->isAnimating());
  // Reload is disabled while the fetch is in flight. This is why the reload button and the
  // reappearance below add no request.
  EXPECT_FALSE(detail->reloadEnabled());

  // Leaving and coming back before the reply does not send a second fetch; nor do the
  // reload button and a pull.
  nav->pushViewController(screen("Other"), Animated::No);
  nav->popViewController(Animated::No);
  loop.runUntilIdle();
  detail->reloadButtonClicked();
  EXPECT_EQ(fetchCount(), 1u);

  reply(kSingle);
  // The reply re-enables reload, stops the spinner and records question 12 both on the screen and
  // in the store.
  EXPECT_TRUE(detail->reloadEnabled());
  EXPECT_FALSE(named<ActivityIndicator>("activityIndicator")->isAnimating());
  EXPECT_EQ(detail->mainQuestionID(), "12");
  EXPECT_EQ(store->objectForKey(sessionKeys::questionID), Json("12"));
  detail->reloadButtonClicked();
  // With nothing in flight, reload now sends a second fetch.
  EXPECT_EQ(fetchCount(), 2u);
}

TEST_F(DetailScreenBehaviourTest, NoRunningClickerAndADeletedQuestionShowTheEmptyState) {
  for (const char* status : {"No Running Clicker", "The Question is deleted"}) {
    SCOPED_TRACE(status);
    show();
    // Builds a reply that carries only a status and no clicker.
    reply(std::string(R"({"status":")") + status + R"("})");
    EXPECT_FALSE(named("emptyStateView")->isHidden());
    EXPECT_EQ(named<Label>("hintTitleLabel")->text(), "目前沒有正在播放的問題");
    EXPECT_EQ(named<Label>("hintSubTitleLabel")->text(),
              "老師說有題目播放中嗎？快下拉畫面重整試試");
    // The page is left empty, and an empty state replaces it without any alert.
    EXPECT_TRUE(clickerScrollView()->subviews().empty());
    EXPECT_EQ(app.shownAlert(), nullptr);
    // The next fetch hides it again.
    detail->reloadAllContents();
    EXPECT_TRUE(named("emptyStateView")->isHidden());
    reply(kSingle);
    EXPECT_TRUE(named("emptyStateView")->isHidden());
    // Leaves the screen, so the next status starts by showing it afresh.
    nav->popViewController(Animated::No);
    loop.runUntilIdle();
  }
}

// The fourth row's ten-digit option id is refused as unreadable, just like a non-numeric question
// id or a reply that is not JSON. Only a transfer failure gets the connection wording.
TEST_F(DetailScreenBehaviourTest, RefusedUnreadableAndFailedFetchesAlertAndLeaveThePageEmpty) {
  struct Case {
    const char* reply;  // nullptr: the transfer fails
    const char* alert;
  };
  const Case cases[] = {
      {R"({"status":"accessToken wrong"})", "讀取資料失敗 / 請聯絡系統管理者"},
      {"not json", "讀取資料失敗 / 請聯絡系統管理者"},
      {R"({"status":"OK","clicker":{"question":{"id":"twelve","is_combo":"NO"}}})",
       "讀取資料失敗 / 請聯絡系統管理者"},
      {R"({"status":"OK","clicker":{"question":{"id":"12","is_combo":"NO","is_essay":"NO",
          "options":[{"id":"4294967308","description":"a","index":"1"}]}}})",
       "讀取資料失敗 / 請聯絡系統管理者"},
      {nullptr, "連線錯誤 / 無法連線至Server"},
  };
  show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply ? c.reply : "transfer failure");
    // Each pass starts a new fetch and answers it. The fetch left open by show() is answered at
    // the end of the pass.
    detail->reloadAllContents();
    if (c.reply) {
      reply(c.reply);
    } else {
      // Fails the newest request, which is the one reloadAllContents just sent.
      http.fail(http.count() - 1);
      loop.runUntilIdle();
    }
    EXPECT_EQ(alertText(), c.alert);
    // Every failure here uses the NotFinished alert type. Closing such an alert sends nothing, as
    // the unchanged count checks.
    EXPECT_EQ(detail->alertType(), DetailViewController::AlertType::NotFinished);
    EXPECT_TRUE(detail->reloadEnabled());
    // No option rows are built from a failed or refused reply.
    EXPECT_EQ(pageViews<OptionRowView>().size(), 0u);
    const std::size_t before = http.count();
    app.dismissAlert(0);
    loop.runUntilIdle();
    EXPECT_EQ(http.count(), before);  // closing it changes nothing
    reply(kSingle);                   // the first, left open
  }
}

// The fetch in flight keeps the screen alive after the stack that showed it is replaced;
// its reply (or its failure) then finds no page to show and must leave the destroyed views
// alone (the sanitizer build catches a touch of them).
TEST_F(DetailScreenBehaviourTest, AReplyAfterTheScreensTreeWentIsDropped) {
  for (bool replies : {true, false}) {
    SCOPED_TRACE(replies ? "reply" : "transfer failure");
    show();
    std::weak_ptr<DetailViewController> weak = detail;
    // Dropping the test's reference and replacing the root and the stack leaves the in-flight
    // request as the screen's only owner.
    detail.reset();
    app.setRootViewController(screen("Other"));
    nav.reset();
    auto kept = weak.lock();
    ASSERT_NE(kept, nullptr) << "the request keeps the screen";
    // Its views are already unloaded, so the reply must not build a page into them.
    EXPECT_FALSE(kept->isViewLoaded());
    kept.reset();
    if (replies) {
      reply(kSingle);
      // The reply is dropped silently; the screen raises no alert of its own.
      EXPECT_EQ(app.shownAlert(), nullptr);
    } else {
      // The request cycle still tells of the lost connection; the screen adds nothing.
      http.fail(http.count() - 1);
      loop.runUntilIdle();
      EXPECT_EQ(alertText(), "連線錯誤 / 無法連線至Server");
      app.dismissAlert(0);
    }
    EXPECT_TRUE(weak.expired()) << "the screen goes with its request";
  }
}

TEST_F(DetailScreenBehaviourTest, SendingConfirmsThenPostsTheAnswersAndReloads) {
  showWith(kSingle);
  // Choosing option 34 first makes the page complete, so send goes on to the confirmation panel.
  row(34)->sendTap();
  sendButton()->sendTap();
  View* panel = named("popUpView");
  EXPECT_FALSE(panel->isHidden());
  EXPECT_FALSE(named("loadingBlackBackgroundView")->isHidden());
  // The Editable icon and wording appear because kSingle allows reanswering.
  EXPECT_EQ(named<ImageView>("popUpIconImageView")->imageName(), "imgCheck1");
  EXPECT_EQ(named<Label>("popUpTitleLabel")->text(), "確定要送出答案嗎？");
  EXPECT_EQ(named<Label>("popUpSubtitleLabel")->text(), "悔改永遠來得及，在題目關閉之前");

  // Cancel puts everything away; nothing is sent.
  named<Button>("popUpCancelButton")->sendTap();
  EXPECT_TRUE(panel->isHidden());
  EXPECT_TRUE(named("loadingBlackBackgroundView")->isHidden());
  // Only the initial fetch has been sent; cancelling posts nothing.
  EXPECT_EQ(http.count(), 1u);

  sendButton()->sendTap();
  named<Button>("popUpConfirmButton")->sendTap();
  EXPECT_TRUE(panel->isHidden());
  EXPECT_FALSE(named("loadingBlackBackgroundView")->isHidden());  // until the reply
  ASSERT_EQ(http.count(), 2u);
  EXPECT_EQ(http.lastRequest().url,
            "https://s.example.edu/index.php/app/create_combo_clicker_result");
  // A single choice is sent as type "choice" with its option id. Because it has no typed text, its
  // answer slot holds NO_ANSWER.
  EXPECT_EQ(http.lastRequest().body,
            "device=IOS&user_id=7&accessToken=t0k&types[]=choice&question_ids[]=12"
            "&option_ids[]=34&option_answers[]=NO_ANSWER");
  EXPECT_EQ(detail->linkType(), "sendAnswer");

  reply(R"({"status":"OK","each":[{"status":"OK"}]})");
  EXPECT_TRUE(named("loadingBlackBackgroundView")->isHidden());
  EXPECT_EQ(app.shownAlert(), nullptr);
  // An OK status whose every entry in "each" is OK leads straight to a reload, with no alert.
  EXPECT_EQ(fetchCount(), 2u);                            // reloaded at once
  EXPECT_EQ(store->objectForKey("temp_12"), Json("34"));  // the unsent copy stays
}

TEST_F(DetailScreenBehaviourTest, TheBodyCarriesTheChoicesInTheirOrderAndTheTypedTextsIntact) {
  // A quiz: a multiple choice answered 5 then 3, a multiple choice left empty (allowed in a
  // quiz), an essay and a single choice with an "other" option.
  showWith(R"({"status":"OK","clicker":{"vote":"NO","question":{"id":"9","description":"Quiz",
      "is_combo":"YES","is_quiz":"YES","combos":[
      {"id":"20","description":"m","is_multi":"YES","is_essay":"NO","scores":1,"options":[
        {"id":"3","description":"c","index":"1"},{"id":"5","description":"e","index":"2"}]},
      {"id":"30","description":"empty","is_multi":"YES","is_essay":"NO","scores":1,"options":[
        {"id":"31","description":"x","index":"1"}]},
      {"id":"40","description":"essay","is_essay":"YES","scores":1},
      {"id":"50","description":"s","is_multi":"NO","is_essay":"NO","scores":1,"options":[
        {"id":"51","description":"other","index":"1","other":"YES"}]}]}}})");
  // Option 5 is tapped before option 3, and the body keeps that tap order ("5,3") rather than the
  // options' order.
  row(5)->sendTap();
  row(3)->sendTap();
  ASSERT_TRUE(box(40)->becomeFirstResponder());
  box(40)->insertText("R&D 1+1=2 100%");
  // Tapping another row ends the essay's editing and keeps its typed text.
  row(51)->sendTap();  // ends the essay's editing
  // Choosing an option marked "other" adds a text box for it, found by that option's id.
  ASSERT_NE(box(51), nullptr);
  ASSERT_TRUE(box(51)->becomeFirstResponder());
  box(51)->insertText("mine");
  sendButton()->sendTap();  // ends the box's editing
  ASSERT_EQ(app.shownAlert(), nullptr) << alertText();
  named<Button>("popUpConfirmButton")->sendTap();
  // The choice items come first in document order, and the essay comes last. The multiple choice
  // left empty sends an empty option id. The essay's text fills both of its slots, while the
  // "other" text goes only into option_answers. Inside the texts, & + and % are percent-encoded,
  // but spaces and = are left as they are.
  EXPECT_EQ(http.lastRequest().body,
            "device=IOS&user_id=7&accessToken=t0k"
            "&types[]=choices&types[]=choices&types[]=choice&types[]=essay"
            "&question_ids[]=20&question_ids[]=30&question_ids[]=50&question_ids[]=40"
            "&option_ids[]=5,3&option_ids[]=&option_ids[]=51&option_ids[]=R%26D 1%2B1=2 100%25"
            "&option_answers[]=NO_ANSWER&option_answers[]=NO_ANSWER&option_answers[]=mine"
            "&option_answers[]=R%26D 1%2B1=2 100%25");
}

TEST_F(DetailScreenBehaviourTest, APeerListWithoutAGroupAsksForOne) {
  // A grouped peer list with group_id 0 raises the peer-review grouping alert. The page is still
  // built behind it, and the list's top-level id becomes the main question.
  showWith(R"({"status":"OK","is_evaluation":"YES","id":"77","title":"T","is_group":"YES",
      "group_id":0,"partners":[{"name":"a"}],"evaluation_questions":[]})");
  EXPECT_EQ(alertText(), "您尚未分組 / 本同儕互評需要分組才能進行作答");
  EXPECT_EQ(blocks(),
            (std::vector<std::string>{"group 分組資訊 1位組員", "card 同儕互評: T", "end"}));
  EXPECT_EQ(detail->mainQuestionID(), "77");
  EXPECT_EQ(store->objectForKey(sessionKeys::questionID), Json("77"));
}

TEST_F(DetailScreenBehaviourTest, AnIncompletePageIsNotSent) {
  // An essay still showing only its hint counts as unanswered.
  showWith(R"({"status":"OK","clicker":{"vote":"NO","question":{"id":"40","description":"Q",
      "is_combo":"NO","is_essay":"YES"}}})");
  sendButton()->sendTap();
  EXPECT_EQ(alertText(), "作答不完全 / 請確認每一題都有作答");
  ASSERT_NE(app.shownAlert(), nullptr);
  // This alert has a single button, and closing it leaves the hint in place and posts nothing.
  EXPECT_EQ(app.shownAlert()->buttons, std::vector<std::string>{"繼續作答"});
  EXPECT_TRUE(named("popUpView")->isHidden());
  app.dismissAlert(0);
  loop.runUntilIdle();
  EXPECT_EQ(http.count(), 1u);
  ASSERT_NE(box(40), nullptr);
  EXPECT_EQ(box(40)->text(), "請在此作答");
}

TEST_F(DetailScreenBehaviourTest, SendRepliesShowTheirAlertsAndReloadWhenClosed) {
  struct Case {
    const char* reply;
    const char* alert;  // "none": reloaded at once
    bool emptyState = false;
  };
  // pass NO gives the "terminated" alert even when "each" is OK. An "each" list starting with NO
  // gives the "modification refused" alert even when an OK follows. An empty "each" or pass YES
  // reloads at once. A deleted question shows the empty state. Any other status is a read failure.
  const Case cases[] = {
      {R"({"status":"OK","pass":"NO"})", "作答失敗 / 教師已終止該題目作答"},
      {R"({"status":"OK","pass":"NO","each":[{"status":"OK"}]})",
       "作答失敗 / 教師已終止該題目作答"},
      {R"({"status":"OK","each":[{"status":"NO"}]})", "修改失敗 / 教師已禁止修改該題目"},
      {R"({"status":"OK","each":[{"status":"NO"},{"status":"OK"}]})",
       "修改失敗 / 教師已禁止修改該題目"},
      {R"({"status":"OK","each":[]})", "none"},
      {R"({"status":"OK","pass":"YES"})", "none"},
      {R"({"status":"The Question is deleted"})", "none", true},
      {R"({"status":"database busy"})", "讀取資料失敗 / 請聯絡系統管理者"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    showWith(kSingle);
    row(35)->sendTap();
    sendButton()->sendTap();
    named<Button>("popUpConfirmButton")->sendTap();
    const std::size_t fetches = fetchCount();
    reply(c.reply);
    EXPECT_TRUE(named("loadingBlackBackgroundView")->isHidden());
    EXPECT_EQ(alertText(), c.alert);
    EXPECT_EQ(named("emptyStateView")->isHidden(), !c.emptyState);
    if (std::string_view(c.alert) == "none") {
      // The deleted-question status shows the empty state instead of fetching again.
      EXPECT_EQ(fetchCount(), fetches + (c.emptyState ? 0 : 1));
    } else {
      EXPECT_EQ(fetchCount(), fetches);
      // Read before closing. Only a Finished alert reloads when closed, and the last check ties
      // that to the two teacher-refusal alerts, leaving out the read-failure one.
      const bool reloads = detail->alertType() == DetailViewController::AlertType::Finished;
      app.dismissAlert(0);
      loop.runUntilIdle();
      EXPECT_EQ(fetchCount(), fetches + (reloads ? 1 : 0));
      EXPECT_EQ(reloads, std::string_view(c.alert).find("失敗 / 教師") != std::string_view::npos);
    }
    // Leaves the screen so the next case shows it afresh.
    nav->popViewController(Animated::No);
    loop.runUntilIdle();
  }
}

TEST_F(DetailScreenBehaviourTest, ATransferFailureWhileSendingKeepsTheAnswers) {
  showWith(kSingle);
  row(35)->sendTap();
  sendButton()->sendTap();
  named<Button>("popUpConfirmButton")->sendTap();
  // Fails the answer post itself, which is the newest request.
  http.fail(http.count() - 1);
  loop.runUntilIdle();
  EXPECT_EQ(alertText(), "連線錯誤 / 無法連線至Server");
  EXPECT_TRUE(named("loadingBlackBackgroundView")->isHidden());
  // The choice survives the failed post, so the student can send again without re-answering.
  EXPECT_TRUE(row(35)->isChosen());
  app.dismissAlert(0);
  sendButton()->sendTap();  // and may send again
  named<Button>("popUpConfirmButton")->sendTap();
  EXPECT_EQ(http.lastRequest().url,
            "https://s.example.edu/index.php/app/create_combo_clicker_result");
}

TEST_F(DetailScreenBehaviourTest, TheNeedGroupingAlertLeadsToGroupingOrBackToTheCourseList) {
  // Without the grouping screens registered, starting to group is reported and leaves
  // the screen as it is.
  std::vector<std::string> missing;
  app.on_missing_segue = [&](std::string_view identifier) { missing.emplace_back(identifier); };
  // Set to "question" so the "返回" path can be seen clearing it at the end.
  store->setObject(sessionKeys::tevoNav, "question");
  showWith(kGroupedWithoutGroup);
  EXPECT_EQ(alertText(), "您尚未分組 / 本小題需要分組才能進行作答");
  EXPECT_EQ(app.shownAlert()->buttons, (std::vector<std::string>{"返回", "開始分組"}));
  EXPECT_EQ(detail->alertType(), DetailViewController::AlertType::NeedGrouping);
  // The essay box for question 12 exists, showing the page is built behind the alert.
  EXPECT_NE(box(12), nullptr);  // the page is built behind it
  // Button 1 ("開始分組") asks for GoChooseGroupingWay. With no segue registered, the identifier is
  // only reported and the screen stays on top.
  app.dismissAlert(1);
  loop.runUntilIdle();
  EXPECT_EQ(nav->topViewController(), detail.get());
  EXPECT_EQ(missing, std::vector<std::string>{"GoChooseGroupingWay"});
  // From here on, any missing transition fails the test.
  test::failOnMissingTransitions(app);

  auto choose = registerGrouping("GoChooseGroupingWay");
  detail->reloadAllContents();
  reply(kGroupedWithoutGroup);
  app.dismissAlert(1);
  // Lets the push finish before checking the top of the stack.
  loop.advance(1s);
  EXPECT_EQ(nav->topViewController(), choose.get());
  // The grouping screen receives the course name.
  EXPECT_EQ(choose->courseName, "微積分");
  nav->popViewController(Animated::No);
  loop.runUntilIdle();

  // "返回" leaves the tab for the course list, which must not reopen it.
  reply(kGroupedWithoutGroup);  // the fetch of the new appearance
  // Button 0 ("返回") drops the stack to two screens and clears tevoNav.
  app.dismissAlert(0);
  loop.advance(1s);
  EXPECT_EQ(nav->size(), 2u);
  EXPECT_EQ(store->objectForKey(sessionKeys::tevoNav), Json(""));
}

TEST_F(DetailScreenBehaviourTest, TheGroupCardOpensTheGroupWithItsMembers) {
  const char* grouped = R"({"status":"OK","clicker":{"vote":"NO","group_id":"5",
      "partners":[{"name":"甲"},{"name":"乙"}],"question":{"id":"12","description":"Q",
      "is_combo":"NO","is_essay":"YES","is_group":"YES"}}})";
  showWith(grouped);
  EXPECT_EQ(app.shownAlert(), nullptr);
  auto* card = clickerScrollView()->viewNamedAs<Button>("groupInfoButton");
  ASSERT_NE(card, nullptr);
  std::vector<std::string> missing;
  app.on_missing_segue = [&](std::string_view identifier) { missing.emplace_back(identifier); };
  // Tapping the group card asks for GoMyGroupInfo.
  card->sendTap();  // not registered yet: reported, and nothing happens
  EXPECT_EQ(nav->topViewController(), detail.get());
  EXPECT_EQ(missing, std::vector<std::string>{"GoMyGroupInfo"});
  test::failOnMissingTransitions(app);

  auto info = registerGrouping("GoMyGroupInfo");
  card->sendTap();
  loop.advance(1s);
  EXPECT_EQ(nav->topViewController(), info.get());
  EXPECT_EQ(info->partners.size(), 2u);
  // With a real group, the handed-over flag is "YES" and the main question is 12.
  EXPECT_EQ(info->canLeaveGroup, "YES");
  EXPECT_EQ(info->mainQuestionID, "12");
}

TEST_F(DetailScreenBehaviourTest, BackLeavesTheTabOrReloadsFromAPeerPage) {
  showWith(kSingle);
  // Loads one question by id from another endpoint, which the screen reports as its link type.
  detail->getSpecificClickersFromServer("88");
  EXPECT_EQ(http.lastRequest().url, "https://s.example.edu/index.php/app/one_clicker");
  EXPECT_EQ(http.lastRequest().body, "user_id=7&accessToken=t0k&clicker_question_id=88");
  EXPECT_EQ(detail->linkType(), "getSpecificClickersFromServer");
  reply(kSingle);
  // The screen counts as under evaluation here although the document is the same kSingle. That
  // state follows the request that loaded it, not the reply.
  EXPECT_TRUE(detail->isQuestionUnderEvaluation());
  // From such a page, back stays on this screen and fetches the current clicker again.
  detail->backButton()->sendTap();
  EXPECT_EQ(nav->topViewController(), detail.get());
  EXPECT_EQ(http.lastRequest().url, "https://s.example.edu/index.php/app/current_clicker");
  reply(kSingle);
  EXPECT_FALSE(detail->isQuestionUnderEvaluation());

  detail->getMyEvaluationResultFromServer("88");
  EXPECT_EQ(http.lastRequest().url, "https://s.example.edu/index.php/app/my_evaluation_result");
  reply(R"({"status":"OK","clicker":{"vote":"YES","is_evaluation_result":"YES","question":{
      "id":"88","is_combo":"YES","combos":[]}}})");
  // An evaluation result page has no send button.
  EXPECT_EQ(sendButton(), nullptr);
  detail->backButton()->sendTap();
  reply(kSingle);

  store->setObject(sessionKeys::tevoNav, "question");
  // With tevoNav set to "question", back leaves for the course list and clears tevoNav.
  detail->backButton()->sendTap();
  loop.advance(1s);
  EXPECT_EQ(nav->size(), 2u);
  EXPECT_EQ(store->objectForKey(sessionKeys::tevoNav), Json(""));
}

TEST_F(DetailScreenBehaviourTest, TheKeyboardScrollsTheEditedBoxUpAndBackDown) {
  showWith(R"({"status":"OK","clicker":{"vote":"NO","question":{"id":"9","description":"Set",
      "is_combo":"YES","combos":[{"id":"21","description":"a","is_essay":"YES"},
      {"id":"22","description":"b","is_essay":"YES"},{"id":"23","description":"c","is_essay":"YES"}]}}})");
  ScrollView* scroll = clickerScrollView();
  TextView* last = box(23);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(page().keyboard().firstKeyboard());
  ASSERT_TRUE(last->becomeFirstResponder());
  // The top of the keyboard frame, which the screen stores as its last keyboard bound.
  const int bound = static_cast<int>(Application::keyboardFrame().y());
  EXPECT_FALSE(page().keyboard().firstKeyboard());
  EXPECT_EQ(page().keyboard().lastKeyboardBound(), bound);
  // The scroll is the box's y minus the keyboard top, plus 228. For example, a box at y=700 over a
  // keyboard top of 500 scrolls by 428.
  const int expected = static_cast<int>(last->frame().y()) - bound + 228;
  ASSERT_GT(expected, 0);
  EXPECT_EQ(page().keyboard().delta(), expected);
  EXPECT_EQ(scroll->contentOffset().y, expected);

  // A drag of the page ends the editing and scrolls back.
  Point start = scroll->convertRectTo(scroll->bounds(), nullptr).center();
  app.touchBegan(start);
  app.touchMoved({start.x, start.y - 20});
  app.touchMoved({start.x, start.y - 40});
  app.touchEnded({start.x, start.y - 40});
  loop.advance(1s);
  EXPECT_EQ(app.firstResponder(), nullptr);
  // Ending the edit resets the selected essay to 0.
  EXPECT_EQ(page().currentSelectedTextViewQuestionID(), 0);
  // Scrolls back down from the raised offset once editing ends.
  EXPECT_LT(scroll->contentOffset().y, expected);
}

TEST_F(DetailScreenBehaviourTest, TheCourseListOpensTheScreenWithAndWithoutAnimation) {
  // Both course-list segues build a DetailViewController; they differ only in whether the push
  // animates.
  registerClickerTransitions(context());
  for (auto [identifier, kind] :
       {std::pair{"ShowClickerList", SegueKind::Push},
        std::pair{"ShowClickerListNoAnimation", SegueKind::PushWithoutAnimation}}) {
    SCOPED_TRACE(identifier);
    const Application::SegueEntry* entry = app.segue(identifier);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, kind);
    EXPECT_NE(std::dynamic_pointer_cast<DetailViewController>(entry->factory()), nullptr);
  }
  // The grouping screens come later: their transitions are not registered yet.
  EXPECT_EQ(app.segue("GoChooseGroupingWay"), nullptr);
  EXPECT_EQ(app.segue("GoMyGroupInfo"), nullptr);
}

TEST_F(DetailScreenBehaviourTest, OtherTabsGoThroughTheCourseList) {
  showWith(kSingle);
  // Another tab does not open in place. It records "forum" in tevoNav and returns to the course
  // list.
  detail->tabButton(CourseTab::Forum)->sendTap();
  loop.advance(1s);
  EXPECT_EQ(store->objectForKey(sessionKeys::tevoNav), Json("forum"));
  EXPECT_EQ(nav->size(), 2u);
}

}  // namespace
}  // namespace kavro

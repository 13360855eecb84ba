#include <gtest/gtest.h>

#include "clicker/DetailViewControllerFixture.h"
#include "service/JsonCodec.h"

namespace kavro {
namespace {

// A question set with a single choice whose second option is an "other" option, a
// multiple choice limited to at most 2, and an essay. `vote` "YES" locks it with the
// stored answers 52 (with its free text), 61 and "stored essay".
std::string setDocument(const char* vote) {
  return std::string(R"({"status":"OK","clicker":{"vote":")") + vote +
         R"(","question":{"id":"9","description":"Set","is_combo":"YES","combos":[
      {"id":"50","description":"single","is_multi":"NO","is_essay":"NO","vote":"52","options":[
        {"id":"51","description":"a","index":"1"},
        {"id":"52","description":"other","index":"2","other":"YES","answer":"stored other"}]},
      {"id":"60","description":"multi","is_multi":"YES","is_essay":"NO",
       "click_restrict":{"restrict_type":"MOST","restrict_num":2},
       "votes":[{"clicker_option_id":"61"}],"options":[
        {"id":"61","description":"x","index":"1"},{"id":"62","description":"y","index":"2"},
        {"id":"63","description":"z","index":"3"}]},
      {"id":"70","description":"essay","is_essay":"YES","vote":"stored essay"}]}}})";
}

class DetailEntryTest : public test::DetailScreenTest {
 protected:
  void type(TextView* box, std::string_view text) {
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->becomeFirstResponder());
    box->insertText(text);
  }
  std::vector<std::string> frames() const {
    std::vector<std::string> out;
    for (const auto& child : clickerScrollView()->subviews()) {
      out.push_back(std::to_string(child->tag()) + "@" + std::to_string(child->frame().y()));
    }
    return out;
  }
};

TEST_F(DetailEntryTest, UnsentAnswersSurviveAReloadAndARestartForOpenQuestionsOnly) {
  showWith(setDocument("NO"));
  row(52)->sendTap();
  type(box(52), "my own");
  row(61)->sendTap();
  row(63)->sendTap();
  type(box(70), "essay text");
  app.endEditing();
  EXPECT_EQ(store->objectForKey("temp_50"), Json("52"));
  EXPECT_EQ(store->objectForKey("temp_60"), Json::array({"61", "63"}));
  EXPECT_EQ(store->objectForKey("temp_other_52"), Json("my own"));
  EXPECT_EQ(store->objectForKey("temp_52"), Json("my own"));  // both keys of the tag
  EXPECT_EQ(store->objectForKey("temp_70"), Json("essay text"));
  const std::vector<std::string> answered = {"card 題組: Set",
                                             "end",
                                             "card 1.單選題: single",
                                             "option 1. a",
                                             "option 2. other *",
                                             "box my own",
                                             "end",
                                             "card 2.多選題 [至多選2項]: multi",
                                             "option 1. x *",
                                             "option 2. y",
                                             "option 3. z *",
                                             "end",
                                             "card 3.問答題: essay",
                                             "box essay text",
                                             "end",
                                             "send 確定 on imgInput300"};
  EXPECT_EQ(blocks(), answered);

  // A reload rebuilds the page from the unsent copies, not from the stored answers.
  detail->reloadAllContents();
  EXPECT_TRUE(blocks().empty());
  reply(setDocument("NO"));
  EXPECT_EQ(blocks(), answered);
  ASSERT_NE(page().answers().choice("60"), nullptr);

  // A restart: the screen goes, the store is read again from its file.
  nav->popViewController(Animated::No);
  loop.runUntilIdle();
  detail.reset();
  restartStore();
  showWith(setDocument("NO"));
  EXPECT_EQ(blocks(), answered);

  // Locked, the page shows what the service stored and ignores the unsent copies.
  detail->reloadAllContents();
  reply(setDocument("YES"));
  EXPECT_EQ(blocks(), (std::vector<std::string>{
                          "card 題組 [已作答]: Set", "end", "card 1.單選題: single", "option 1. a",
                          "option 2. other *", "locked box stored other", "end",
                          "card 2.多選題 [至多選2項]: multi", "option 1. x *", "option 2. y",
                          "option 3. z", "end", "card 3.問答題: essay", "locked box stored essay",
                          "end", "inactive 已作答 on imgInput300G"}));
  row(62)->sendTap();  // locked rows do not react
  EXPECT_FALSE(row(62)->isChosen());
  EXPECT_EQ(store->objectForKey("temp_60"), Json::array({"61", "63"}));
}

TEST_F(DetailEntryTest, ALimitOfTwoRefusesTheThirdChoiceButNotARemoval) {
  showWith(setDocument("NO"));
  row(61)->sendTap();
  row(62)->sendTap();
  row(63)->sendTap();
  EXPECT_TRUE(row(61)->isChosen());
  EXPECT_TRUE(row(62)->isChosen());
  EXPECT_FALSE(row(63)->isChosen());
  EXPECT_EQ(store->objectForKey("temp_60"), Json::array({"61", "62"}));
  EXPECT_EQ(app.shownAlert(), nullptr);

  row(61)->sendTap();  // removing one frees a place
  row(63)->sendTap();
  EXPECT_FALSE(row(61)->isChosen());
  EXPECT_TRUE(row(63)->isChosen());
  EXPECT_EQ(store->objectForKey("temp_60"), Json::array({"62", "63"}));
  EXPECT_EQ(row(63)->bodyImageView()->imageName(), "imgOptionBodyS");
  EXPECT_EQ(row(61)->bodyImageView()->imageName(), "imgOptionBody");
}

TEST_F(DetailEntryTest, AnOtherBoxOpenedMidPagePushesOnlyTheBlocksBelowAndClosingPullsThemBack) {
  showWith(setDocument("NO"));
  const std::vector<std::string> before = frames();
  const double height = clickerScrollView()->contentSize().height;
  const double rowBottom = row(52)->frame().maxY();

  // A finger on the row, through the touch dispatch.
  Rect onScreen = row(52)->convertRectTo(row(52)->bounds(), nullptr);
  app.tap(onScreen.center());
  ASSERT_TRUE(row(52)->isChosen());
  ASSERT_NE(box(52), nullptr);
  EXPECT_EQ(clickerScrollView()->contentSize().height, height + 100);
  for (const auto& child : clickerScrollView()->subviews()) {
    if (child->tag() == 52 && !dynamic_cast<OptionRowView*>(child.get())) {
      EXPECT_GE(child->frame().y(), rowBottom);  // the box itself, under its row
      EXPECT_LE(child->frame().maxY(), rowBottom + 100);
    }
  }
  std::size_t moved = 0;
  std::vector<std::string> now;
  for (const auto& child : clickerScrollView()->subviews()) {
    if (child->tag() == 52 && !dynamic_cast<OptionRowView*>(child.get())) continue;
    now.push_back(std::to_string(child->tag()) + "@" +
                  std::to_string(child->frame().y() >= rowBottom ? child->frame().y() - 100
                                                                 : child->frame().y()));
    if (child->frame().y() >= rowBottom) ++moved;
  }
  EXPECT_EQ(now, before);  // above unchanged, below moved by exactly the box
  EXPECT_GT(moved, 5u);

  // Choosing the other option closes the box and pulls the page back.
  row(51)->sendTap();
  EXPECT_FALSE(row(52)->isChosen());
  EXPECT_EQ(box(52), nullptr);
  EXPECT_EQ(frames(), before);
  EXPECT_EQ(clickerScrollView()->contentSize().height, height);
  EXPECT_EQ(store->objectForKey("temp_50"), Json("51"));
}

TEST_F(DetailEntryTest, BoxesShowTheHintAsTextAndARebuiltBoxTakesTheKeyboardBack) {
  showWith(setDocument("NO"));
  TextView* essay = box(70);
  ASSERT_NE(essay, nullptr);
  EXPECT_EQ(essay->text(), "請在此作答");
  EXPECT_EQ(essay->textColor(), Color::gray(0.6));
  ASSERT_TRUE(essay->becomeFirstResponder());
  EXPECT_EQ(essay->text(), "");  // the hint goes when editing starts
  EXPECT_EQ(page().currentSelectedTextViewQuestionID(), 70);
  essay->insertText("draft");
  EXPECT_EQ(essay->textColor(), Color::gray(0.2));

  // The question tab reloads while the box is being edited: the new box takes over.
  detail->tabButton(CourseTab::Question)->sendTap();
  reply(setDocument("NO"));
  TextView* rebuilt = box(70);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->text(), "draft");
  EXPECT_EQ(app.firstResponder(), rebuilt);

  // When the question is gone meanwhile, the box that comes back later stays quiet.
  detail->tabButton(CourseTab::Question)->sendTap();
  reply(R"({"status":"No Running Clicker"})");
  EXPECT_EQ(page().currentSelectedTextViewQuestionID(), 0);
  detail->tabButton(CourseTab::Question)->sendTap();
  reply(setDocument("NO"));
  rebuilt = box(70);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(app.firstResponder(), nullptr);
  ASSERT_TRUE(rebuilt->becomeFirstResponder());

  // Emptied and left, the box shows the hint again; the copy is empty.
  rebuilt->replaceAllText("");
  app.endEditing();
  EXPECT_EQ(rebuilt->text(), "請在此作答");
  EXPECT_EQ(page().currentSelectedTextViewQuestionID(), 0);
  EXPECT_EQ(store->objectForKey("temp_70"), Json(""));
}

TEST_F(DetailEntryTest, ATapOnThePageEndsEditingButATapInTheBoxDoesNot) {
  showWith(setDocument("NO"));
  TextView* essay = box(70);
  ASSERT_NE(essay, nullptr);
  clickerScrollView()->setContentOffset({0, essay->frame().y() - 100});  // on screen
  Point inBox = essay->convertRectTo(essay->bounds(), nullptr).center();
  app.tap(inBox);
  loop.advance(std::chrono::milliseconds(400));
  EXPECT_EQ(app.firstResponder(), essay);

  // The margin of the box's background, beside its frame, is plain page.
  Rect margin = essay->convertRectTo(essay->bounds(), nullptr);
  app.tap({margin.x() - 12, margin.y() - 8});
  loop.advance(std::chrono::milliseconds(400));
  EXPECT_EQ(app.firstResponder(), nullptr);
}

}  // namespace
}  // namespace kavro

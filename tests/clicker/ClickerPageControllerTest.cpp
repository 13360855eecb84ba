/*
 * Tests how ClickerPageController and ClickerPageBuilder lay out a read ClickerDocument in a
 * scroll view, in Editable and ReadOnly modes. PageScreen owns the page and counts grouping alerts
 * and confirmed sends through the page's callbacks. The fixture seeds a SessionStore with a user,
 * a token and unsent "temp_<id>" answers that differ from the stored votes, which shows which
 * source each mode displays and that a read-only page leaves them untouched. Expectations compare
 * test::pageBlocks summaries, tap option rows, drag a slider, and record the builder's calls to
 * its sink in order.
 */
#include "clicker/ClickerPageController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clicker/DetailViewControllerFixture.h"
#include "service/JsonCodec.h"
#include "support/MemoryKeyValueFile.h"
#include "support/ScriptedHttpClient.h"
#include "support/ToolkitFixture.h"
#include "toolkit/Slider.h"
#include "toolkit/TextDefaults.h"

namespace kavro {
namespace {

// A screen that owns a page and only shows documents handed to it, as a screen other than
// the live question screen does.
class PageScreen : public ViewController {
 public:
  // The context is kept in context_ because the page is only created later, in viewDidLoad.
  PageScreen(const ScreenContext& context, PageMode mode)
      : ViewController(context.application), context_(context), mode_(mode) {}

  // The page is created after the scroll view because it takes the scroll view by reference.
  // is_visible ties the page to this screen's appearance, and installOverlays adds the page's
  // overlay views to the root view.
  void viewDidLoad() override {
    scroll = view()->add<ScrollView>(Rect(0, 64, 320, 455));
    scroll->setName("clickerScrollView");
    page = std::make_unique<ClickerPageController>(context_, *scroll, mode_);
    page->is_visible = [this] { return isAppearing(); };
    page->on_need_grouping = [this](std::string_view) { ++needGroupingAlerts; };
    page->on_send_confirmed = [this] { ++sends; };
    page->installOverlays(*view());
  }

  // reset runs first so that a second show starts from an empty page; a refused reply fails the
  // test before build is reached.
  void show(const std::string& reply) {
    page->reset();
    ClickerReading reading = ClickerDocument::read(JSONValue(reply));
    ASSERT_TRUE(reading) << reading.failure;
    page->build(*reading.document);
  }

  ScrollView* scroll = nullptr;
  std::unique_ptr<ClickerPageController> page;
  // These counters are incremented only by the page's on_need_grouping and on_send_confirmed
  // callbacks.
  int needGroupingAlerts = 0;
  int sends = 0;

 private:
  ScreenContext context_;
  PageMode mode_;
};

// A grouped question set for a student without a group: a single choice answered with its
// "other" option, a multiple choice answered 61 and 63, and an essay. `vote` "YES" locks it.
std::string answeredSet(const char* vote) {
  // The vote argument is spliced into the clicker-level "vote"; group_id "0" together with
  // is_group "YES" is what triggers the grouping alert on the live page.
  return std::string(R"({"status":"OK","clicker":{"vote":")") + vote +
         R"(","group_id":"0","partners":[],"question":{"id":"9","description":"Set",
      "is_combo":"YES","is_group":"YES","combos":[
      {"id":"50","description":"single","is_multi":"NO","is_essay":"NO","vote":"52","options":[
        {"id":"51","description":"a","index":"1"},
        {"id":"52","description":"other","index":"2","other":"YES","answer":"stored other"}]},
      {"id":"60","description":"multi","is_multi":"YES","is_essay":"NO",
       "votes":[{"clicker_option_id":"61"},{"clicker_option_id":"63"}],"options":[
        {"id":"61","description":"x","index":"1"},{"id":"62","description":"y","index":"2"},
        {"id":"63","description":"z","index":"3"}]},
      {"id":"70","description":"essay","is_essay":"YES","vote":"stored essay"}]}}})";
}

class ClickerPageControllerTest : public ::testing::Test, protected test::ToolkitFixture {
 protected:
  // The unsent copies deliberately differ from the stored votes (51 against 52, and 62 against 61
  // and 63), so each expectation reveals which source was shown.
  ClickerPageControllerTest() {
    store.setObject(sessionKeys::userID, "7");
    store.setObject(sessionKeys::accessToken, "t0k");
    // Unsent copies of the same questions, as the live screen left them.
    store.setObject("temp_50", "51");
    store.setObject("temp_60", Json::array({"62"}));
    store.setObject("temp_70", "unsent essay");
    store.synchronize();
  }

  // Running the loop until idle lets the screen load and appear before a test calls show.
  std::shared_ptr<PageScreen> open(PageMode mode) {
    auto screen = std::make_shared<PageScreen>(ScreenContext{app, store, http, loop}, mode);
    showInNavigation(screen);
    loop.runUntilIdle();
    return screen;
  }
  // Returns the first option row whose tag equals the option id, or records a failure and returns
  // null.
  OptionRowView* row(PageScreen& screen, int tag) {
    for (const auto& child : screen.scroll->subviews()) {
      auto* r = dynamic_cast<OptionRowView*>(child.get());
      if (r && r->tag() == tag) return r;
    }
    ADD_FAILURE() << "no option row " << tag;
    return nullptr;
  }
  // Scrolls the row to 100 points below the top, taps its centre in window coordinates, then
  // advances the loop 400 ms so that timers scheduled by the tap run.
  void tapRow(PageScreen& screen, int tag) {
    OptionRowView* r = row(screen, tag);
    ASSERT_NE(r, nullptr);
    screen.scroll->setContentOffset({0, r->frame().y() - 100});
    app.tap(r->convertRectTo(r->bounds(), nullptr).center());
    loop.advance(std::chrono::milliseconds(400));
  }

  test::MemoryKeyValueFile file;
  SessionStore store{file};
  test::ScriptedHttpClient http{loop};
};

// A live, open page shows the unsent copies and a send button; a live, locked page shows the
// stored answers and an inactive button with the answered key. A read-only page shows the stored
// choices in either case, has no send button and raises no grouping alert; when it is not locked,
// its essay box is empty.
TEST_F(ClickerPageControllerTest, EachModeShowsItsAnswersAndOnlyTheLivePageOffersSending) {
  struct Case {
    const char* name;
    PageMode mode;
    const char* vote;
    std::vector<std::string> blocks;
    int needGroupingAlerts;
  };
  // The first four blocks are common to every case: the group info, the set card, its end strip
  // and the first item's card.
  const std::vector<std::string> head = {"group 分組資訊 0位組員", "card 題組: Set", "end",
                                         "card 1.單選題: single"};
  auto page = [&head](std::vector<std::string> rest) {
    std::vector<std::string> all = head;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  const Case cases[] = {
      {"live and open: the unsent copies", PageMode::Editable, "NO",
       page({"option 1. a *", "option 2. other", "end", "card 2.多選題: multi", "option 1. x",
             "option 2. y *", "option 3. z", "end", "card 3.問答題: essay", "box unsent essay",
             "end", "send 確定 on imgInput300"}),
       1},
      {"live and locked: the stored answers", PageMode::Editable, "YES",
       page({"option 1. a", "option 2. other *", "locked box stored other", "end",
             "card 2.多選題: multi", "option 1. x *", "option 2. y", "option 3. z *", "end",
             "card 3.問答題: essay", "locked box stored essay", "end",
             "inactive 已作答 on imgInput300G"}),
       1},
      {"read-only and locked: the stored answers, no send button", PageMode::ReadOnly, "YES",
       page({"option 1. a", "option 2. other *", "locked box stored other", "end",
             "card 2.多選題: multi", "option 1. x *", "option 2. y", "option 3. z *", "end",
             "card 3.問答題: essay", "locked box stored essay", "end"}),
       0},
      {"read-only and open: stored choices, an empty box without hint", PageMode::ReadOnly, "NO",
       page({"option 1. a", "option 2. other *", "locked box stored other", "end",
             "card 2.多選題: multi", "option 1. x *", "option 2. y", "option 3. z *", "end",
             "card 3.問答題: essay", "locked box ", "end"}),
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = open(c.mode);
    screen->show(answeredSet(c.vote));
    EXPECT_EQ(test::pageBlocks(*screen->scroll), c.blocks);
    EXPECT_EQ(screen->needGroupingAlerts, c.needGroupingAlerts);
    // The dimming layer and its panel belong to the page that can send.
    EXPECT_EQ(screen->view()->viewNamed("popUpView") != nullptr, c.mode == PageMode::Editable);
    // The image overlay is installed in both modes.
    EXPECT_NE(screen->view()->viewNamed("showImageBackgroundView"), nullptr);
  }
}

// The answered mark of the first card belongs to the page being answered; a page looked
// back on never shows it.
TEST_F(ClickerPageControllerTest, OnlyTheLivePageMarksItsFirstCardAnswered) {
  const std::string answeredEssay =
      R"({"status":"OK","clicker":{"vote":"YES","question":{"id":"40","description":"Why?",
        "is_combo":"NO","is_multi":"NO","is_essay":"YES","vote":"Because."}}})";
  const struct {
    PageMode mode;
    const char* card;
  } cases[] = {{PageMode::Editable, "card 問答題 [已作答]: Why?"},
               {PageMode::ReadOnly, "card 問答題: Why?"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    auto screen = open(c.mode);
    screen->show(answeredEssay);
    const std::vector<std::string> blocks = test::pageBlocks(*screen->scroll);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.front(), c.card);
  }
}

// Taps on rows 51, 62 and 63 leave the blocks unchanged, no text box accepts the keyboard, the
// stored temp values stay as seeded, and nothing is sent.
TEST_F(ClickerPageControllerTest, AReadOnlyPageTakesNoInputAndLeavesTheUnsentCopiesAlone) {
  auto screen = open(PageMode::ReadOnly);
  screen->show(answeredSet("NO"));
  const std::vector<std::string> before = test::pageBlocks(*screen->scroll);
  for (int option : {51, 62, 63}) tapRow(*screen, option);
  EXPECT_EQ(test::pageBlocks(*screen->scroll), before);

  // Its boxes take no keyboard.
  for (const auto& child : screen->scroll->subviews()) {
    if (auto* box = dynamic_cast<TextView*>(child.get())) {
      EXPECT_FALSE(box->becomeFirstResponder()) << box->tag();
    }
  }
  EXPECT_EQ(app.firstResponder(), nullptr);
  EXPECT_EQ(store.objectForKey("temp_50"), Json("51"));
  EXPECT_EQ(store.objectForKey("temp_60"), Json::array({"62"}));
  EXPECT_EQ(store.objectForKey("temp_70"), Json("unsent essay"));
  EXPECT_EQ(screen->sends, 0);
}

// The stored vote 212 is the option with index 2, so the locked slider sits at 2 and the score
// line names the second description. Dragging the thumb 100 points to the right must leave the
// value at 2.
TEST_F(ClickerPageControllerTest, AReadOnlyGradingKeepsItsSliderWhereTheStoredScorePutIt) {
  const char* graded = R"({"status":"OK","clicker":{"vote":"YES","question":{"id":"90",
      "description":"Bo's answer","is_combo":"YES","belong_evaluation":"77",
      "score_description":["poor","fair","good"],"combos":[
        {"id":"21","description":"How good?","is_multi":"NO","is_essay":"NO","vote":"212",
         "options":[{"id":"211","index":"1"},{"id":"212","index":"2"},{"id":"213","index":"3"}]}]}}})";
  auto screen = open(PageMode::ReadOnly);
  screen->show(graded);
  EXPECT_EQ(test::pageBlocks(*screen->scroll),
            (std::vector<std::string>{"peer header  [已評論]", "card 1.評分 2分: How good?",
                                      "slider 1-3 at 2.00 locked", "score 2分 (fair)", "end"}));
  auto* slider = screen->scroll->viewNamedAs<Slider>("scoringSlider");
  ASSERT_NE(slider, nullptr);
  // Not the grey track of a grading already sent from the live page.
  EXPECT_EQ(slider->minimumTrackImage(), "imgMedialineStart");
  screen->scroll->setContentOffset({0, 0});
  // The drag starts at the thumb's centre x for the current value, converted to window
  // coordinates.
  const Point from =
      slider->convertPointTo({slider->thumbRect(slider->value()).center().x, 15}, nullptr);
  app.touchBegan(from);
  app.touchMoved({from.x + 100, from.y});
  app.touchEnded({from.x + 100, from.y});
  loop.runUntilIdle();
  EXPECT_EQ(slider->value(), 2);
}

// The unknown id 99 is dropped and the order 63, 61 is kept, both in the restored answer and in
// the request body built with the user id and token.
TEST_F(ClickerPageControllerTest, AnUnsentChoiceNamingALaterOptionFirstIsRestoredInItsOrder) {
  // The copy lists the last option first: it can only come back once every row is known.
  store.setObject("temp_60", Json::array({"63", "61", "99"}));
  auto screen = open(PageMode::Editable);
  screen->show(answeredSet("NO"));
  EXPECT_TRUE(row(*screen, 61)->isChosen());
  EXPECT_FALSE(row(*screen, 62)->isChosen());
  EXPECT_TRUE(row(*screen, 63)->isChosen());
  const ClickerAnswers::Value* chosen = screen->page->answers().choice("60");
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(*chosen, ClickerAnswers::Value(std::vector<std::string>{"63", "61"}));
  // The choice order is what a send carries.
  EXPECT_NE(screen->page->answers().requestBody(Json("7"), Json("t0k")).find("option_ids[]=63,61"),
            std::string::npos);
}

// Records what the builder asks of its sink, one line per call.
class RecordingSink : public ClickerPageSink {
 public:
  // Each override appends one line that names the call and the question or option id, or the key
  // it was given.
  void addGroupInfo() override { calls.push_back("group"); }
  void showNeedGroupingAlert(std::string_view key) override {
    calls.push_back("need grouping " + std::string(key));
  }
  void addQuestionMedia(const ClickerQuestion& q) override {
    calls.push_back("media " + q.id.text);
  }
  void addChoiceQuestion(const ClickerQuestion& q) override {
    calls.push_back("choice " + q.id.text);
  }
  void addOption(const ClickerQuestion&, const ClickerOption& o) override {
    calls.push_back("option " + o.id.text);
  }
  void endOptions(const ClickerQuestion& q) override {
    calls.push_back("options end " + q.id.text);
  }
  void addEssay(const ClickerQuestion& q) override { calls.push_back("essay " + q.id.text); }
  void addSendButton(std::string_view key) override { calls.push_back("send " + std::string(key)); }
  std::vector<std::string> calls;
};

// For this set, the builder reports the group info, the grouping alert, then the set's media;
// then, for each item, its media, then either the choice with every option and one end of options,
// or the essay; and finally the send key.
TEST(ClickerPageBuilderTest, EachChoiceQuestionEndsItsOptionsOnceBeforeItsStrip) {
  ClickerReading reading = ClickerDocument::read(JSONValue(answeredSet("NO")));
  ASSERT_TRUE(reading);
  ScrollView scroll(Rect(0, 0, 320, 455));
  const KeyLocalizer keys;
  const EstimatingTextMeasurer measurer;
  // The page is built directly, with a KeyLocalizer and an estimating measurer, so no screen or
  // loop is needed.
  ClickerPage page(scroll, keys, measurer);
  RecordingSink sink;
  ClickerPageBuilder(page, sink).build(*reading.document);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{
                            "group", "need grouping 本小題需要分組才能進行作答", "media 9",
                            "media 50", "choice 50", "option 51", "option 52", "options end 50",
                            "media 60", "choice 60", "option 61", "option 62", "option 63",
                            "options end 60", "media 70", "essay 70", "send 已作答"}));
  // The cards and their strips the builder placed itself, in page order.
  std::vector<std::string> placed;
  for (const auto& child : scroll.subviews()) {
    if (child->name() == "questionCard" || child->name() == "endStrip") {
      placed.push_back(child->name());
    }
  }
  // Four cards, the set and its three items, each followed directly by its end strip.
  EXPECT_EQ(placed,
            (std::vector<std::string>{"questionCard", "endStrip", "questionCard", "endStrip",
                                      "questionCard", "endStrip", "questionCard", "endStrip"}));
}

}  // namespace
}  // namespace kavro

#include "app/TevoTabViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/NavViewController.h"
#include "app/PushNoAnimationSegue.h"
#include "app/SessionKeys.h"
#include "platform/Localizer.h"
#include "support/MemoryKeyValueFile.h"
#include "support/ScriptedHttpClient.h"
#include "support/ToolkitFixture.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;
using Log = std::vector<std::string>;

// An in-course screen that records its appearance and its reloads.
class TabScreen : public TevoTabViewController {
 public:
  // The log is borrowed, not owned, and must outlive the screen.
  TabScreen(const ScreenContext& context, TabScreenKind kind, std::string name, Log* log)
      : TevoTabViewController(context, kind), name_(std::move(name)), log_(log) {}

  // Calls the base first so its own setup still runs before the entry is logged.
  void viewDidLoad() override {
    TevoTabViewController::viewDidLoad();
    record("viewDidLoad");
  }
  void viewWillAppear(bool) override { record("viewWillAppear"); }
  void viewDidAppear(bool) override { record("viewDidAppear"); }
  void viewWillDisappear(bool) override { record("viewWillDisappear"); }
  // Only counts: the tests read reloads to tell a tap that reloaded the shown screen from one that
  // navigated.
  void reloadAllContents() override { ++reloads; }
  // Lets each case switch the base class's peer-evaluation check on through the peerEvaluation
  // field.
  bool peerEvaluationInProgress() const override { return peerEvaluation; }

  const std::string& name() const { return name_; }
  int reloads = 0;
  bool peerEvaluation = false;

 private:
  void record(const char* what) { log_->push_back(name_ + "." + what); }
  std::string name_;
  Log* log_;
};

// Plays the course list's part in a tab switch: on every appearance it opens the tab
// that `tevoNav` asks for, through the tab's transition, as the real course list does.
class CourseListStandIn : public ViewController {
 public:
  CourseListStandIn(Application& app, SessionStore& store, Log* log)
      : ViewController(app), store_(store), log_(log) {}
  // tevoNav is read at every appearance, so a tab switch works by storing the key and popping back
  // to this screen. A value that names no tab, such as the empty text stored by back, opens
  // nothing.
  void viewWillAppear(bool) override {
    log_->push_back("courses.viewWillAppear");
    const Json& wanted = store_.objectForKey(sessionKeys::tevoNav);
    if (auto tab = TevoTabViewController::tabForTevoNav(wanted.textOr("")))
      performSegue(TevoTabViewController::tabInfo(*tab).segue);
  }

 private:
  SessionStore& store_;
  Log* log_;
};

// Gives the kind of screen each tab's segue builds; the final return only covers values outside
// the enum.
TabScreenKind kindOfTab(CourseTab tab) {
  switch (tab) {
    case CourseTab::Question:
      return TabScreenKind::LiveQuestions;
    case CourseTab::Attendance:
      return TabScreenKind::Attendance;
    case CourseTab::History:
      return TabScreenKind::History;
    case CourseTab::Ask:
      return TabScreenKind::Ask;
    case CourseTab::Forum:
      return TabScreenKind::Forum;
  }
  return TabScreenKind::CourseList;
}

// The screens above the course list on the way to a screen of `kind`.
std::vector<TabScreenKind> pathTo(TabScreenKind kind) {
  using K = TabScreenKind;
  // Deeper screens are preceded by their tab root, so the stack below them matches the way a user
  // reaches them; tab roots stand alone.
  switch (kind) {
    case K::ArticleDetail:
      return {K::Forum, K::ArticleDetail};
    case K::NewArticle:
      return {K::Forum, K::NewArticle};
    case K::NewReply:
      return {K::Forum, K::ArticleDetail, K::NewReply};
    case K::HistoryChapter:
      return {K::History, K::HistoryChapter};
    case K::HistoryQuestion:
      return {K::History, K::HistoryChapter, K::HistoryQuestion};
    default:
      return {kind};
  }
}

// Every kind that shows the strip: the five tab roots and the five deeper screens. The course list
// is left out and tested on its own.
const TabScreenKind kInCourseKinds[] = {
    TabScreenKind::LiveQuestions,  TabScreenKind::Attendance,
    TabScreenKind::History,        TabScreenKind::Ask,
    TabScreenKind::Forum,          TabScreenKind::ArticleDetail,
    TabScreenKind::NewArticle,     TabScreenKind::NewReply,
    TabScreenKind::HistoryChapter, TabScreenKind::HistoryQuestion,
};

// Taps the centre of the view in window coordinates, so the tap goes through the application's hit
// testing instead of calling the handler; a null view fails the helper.
void tapView(Application& app, const View* view) {
  ASSERT_NE(view, nullptr);
  app.tap(view->convertRectTo(view->bounds(), nullptr).center());
}

// The navigation stack of a signed-in student inside a course: [sign-in stand-in, course
// list stand-in, tab screen, deeper screens], under a NavViewController.
struct Workspace : test::ToolkitFixture {
  // Member order matters: store needs file, http needs the fixture's loop, and context bundles
  // app, store, http and loop for every screen built.
  test::MemoryKeyValueFile file;
  SessionStore store{file};
  test::ScriptedHttpClient http{loop};
  ScreenContext context{app, store, http, loop};
  // A plain screen from the fixture sits at the bottom of every stack in place of the sign-in
  // screen.
  std::shared_ptr<ViewController> login = screen("login");
  std::shared_ptr<CourseListStandIn> courses =
      std::make_shared<CourseListStandIn>(app, store, &log);
  // nav starts with login alone; open replaces its whole stack.
  std::shared_ptr<NavViewController> nav = std::make_shared<NavViewController>(app, login);
  std::vector<std::shared_ptr<TabScreen>> opened;  // every tab screen built, in order

  // One segue per tab, each building a new TabScreen of that tab's kind named after its tevoNav,
  // so a switch always ends on a fresh screen and never reuses one.
  Workspace() {
    for (const CourseTabInfo& info : TevoTabViewController::tabs()) {
      registerPushNoAnimationSegue(app, std::string(info.segue), [this, tab = info.tab] {
        return make(kindOfTab(tab), std::string(TevoTabViewController::tabInfo(tab).tevoNav));
      });
    }
  }

  // The name gets the screen's index in opened; for example, the third screen built is named
  // forum#2. opened keeps a strong reference, which a test must clear before checking that a
  // screen was released.
  std::shared_ptr<TabScreen> make(TabScreenKind kind, std::string name) {
    auto made = std::make_shared<TabScreen>(context, kind,
                                            name + "#" + std::to_string(opened.size()), &log);
    opened.push_back(made);
    return made;
  }

  // Shows the stack that leads to a screen of `kind` and returns that screen.
  TabScreen& open(TabScreenKind kind) {
    // Every stack starts with login and the course list. The log is cleared after showing, so a
    // test sees only its tap's events.
    std::vector<std::shared_ptr<ViewController>> stack{login, courses};
    for (TabScreenKind k : pathTo(kind)) stack.push_back(make(k, "screen"));
    nav->setViewControllers(stack, Animated::No);
    app.setRootViewController(nav);
    log.clear();
    // The last screen made is the top of the stack just set.
    return *opened.back();
  }

  // Null when the top is not a TabScreen, as when the course list is in front after a back press.
  TabScreen* top() const { return dynamic_cast<TabScreen*>(nav->topViewController()); }
  std::size_t position(const std::string& entry) const {
    // Gives log.size() for a missing entry, so comparing with log.size() also tests whether the
    // entry is there.
    return static_cast<std::size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
  }
  // The text under tevoNav in memory, and as a new launch would read it from the file.
  std::string tevoNav() const { return textOf(store.objectForKey(sessionKeys::tevoNav)); }
  // A new store over the same file shows whether tevoNav was flushed, not only set in memory.
  std::string storedTevoNav() {
    SessionStore relaunched(file);
    return textOf(relaunched.objectForKey(sessionKeys::tevoNav));
  }
  // Non-text values turn into a marker the tests never expect, so a missing key fails the
  // comparison.
  static std::string textOf(const Json& value) {
    return value.isText() ? *value.text() : "<not a text>";
  }
};

TEST(TevoTabViewControllerTest, EveryOtherTabPassesThroughTheCourseListToTheNewTabScreen) {
  for (TabScreenKind kind : kInCourseKinds) {
    for (const CourseTabInfo& wanted : TevoTabViewController::tabs()) {
      Workspace w;
      TabScreen& shown = w.open(kind);
      // Tapping a screen's own tab takes a different path, which the row test checks.
      if (shown.ownTab() == wanted.tab) continue;
      SCOPED_TRACE(shown.name() + " -> " + std::string(wanted.tevoNav));
      // Weak copies of every screen built by open, used afterwards to show that the switch
      // released them.
      std::vector<std::weak_ptr<TabScreen>> before(w.opened.begin(), w.opened.end());

      tapView(w.app, shown.tabButton(wanted.tab));

      // Both the pop and the course list's push happen at once, without animation.
      EXPECT_FALSE(w.nav->isTransitioning());
      // Whatever the depth before, the stack ends as login, course list and the new tab root.
      ASSERT_EQ(w.nav->size(), 3u);
      EXPECT_EQ(w.nav->viewControllers()[0], w.login);
      EXPECT_EQ(w.nav->viewControllers()[1], w.courses);
      ASSERT_NE(w.top(), nullptr);
      EXPECT_EQ(w.top(), w.opened.back().get());
      EXPECT_EQ(w.top()->kind(), kindOfTab(wanted.tab));
      EXPECT_EQ(w.top()->ownTab(), wanted.tab);
      EXPECT_EQ(w.app.frontViewController(), w.top());
      // The course list appeared in between: after the old screen started leaving and
      // before the new one appeared.
      const std::string fresh = w.top()->name();
      // Because position gives log.size() for a missing entry, the checks against log.size() also
      // show that both appearances were logged.
      EXPECT_LT(w.position("courses.viewWillAppear"), w.position(fresh + ".viewWillAppear"));
      EXPECT_LT(w.position("courses.viewWillAppear"), w.log.size());
      EXPECT_LT(w.position(fresh + ".viewDidAppear"), w.log.size());
      // The switch stores the wanted tab's tevoNav and flushes it.
      EXPECT_EQ(w.tevoNav(), wanted.tevoNav);
      EXPECT_EQ(w.storedTevoNav(), wanted.tevoNav);
      EXPECT_EQ(w.top()->reloads, 0);
      // opened held strong references; clearing it leaves the stack as the only owner, so the
      // expired checks show that nothing else keeps the left screens.
      w.opened.clear();
      for (const auto& old : before) EXPECT_TRUE(old.expired()) << "a left screen is kept";

      // Advancing the clock shows that no delayed transition changes the stack afterwards.
      w.loop.advance(2s);
      EXPECT_EQ(w.nav->size(), 3u);
    }
  }
}

TEST(TevoTabViewControllerTest, ChainedSwitchesFromScreensTheCourseListOpened) {
  Workspace w;
  w.open(TabScreenKind::LiveQuestions);
  const CourseTab chain[] = {CourseTab::Attendance, CourseTab::Forum, CourseTab::History,
                             CourseTab::Ask, CourseTab::Question};
  for (CourseTab tab : chain) {
    // The shown screen is held by the stack alone and is released by its own tap.
    std::weak_ptr<ViewController> previous = w.top()->weak_from_this();
    // Dropping the fixture's references leaves the stack as the only owner of the shown screen.
    w.opened.clear();
    tapView(w.app, w.top()->tabButton(tab));
    ASSERT_EQ(w.nav->size(), 3u);
    EXPECT_EQ(w.top()->ownTab(), tab);
    EXPECT_TRUE(previous.expired());
    EXPECT_EQ(w.storedTevoNav(), TevoTabViewController::tabInfo(tab).tevoNav);
  }
  EXPECT_EQ(w.nav->navigationBarStyle(), NavigationBarStyle::Black);
}

enum class Press { OwnTab, Back };

TEST(TevoTabViewControllerTest, OwnTabAndBackFollowEachScreensRow) {
  using K = TabScreenKind;
  struct Case {
    K kind;
    Press press;
    bool peerEvaluation;
    int reloads;
    std::size_t depthAfter;  // screens left on the stack
    bool animated;
    std::optional<const char*> tevoNav;  // stored and flushed; nothing: never written
  };
  // Tab roots reload in place on their own tab. Back on a tab root pops to the course list with
  // animation and stores an empty tevoNav. The exception is the live question screen during peer
  // evaluation, which reloads and stays. Deeper screens never reload on their own tab and pop
  // without writing tevoNav, mostly by one screen. A history question's own tab returns straight
  // to the history root, and its back during peer evaluation reloads and stays.
  const Case cases[] = {
      {K::LiveQuestions, Press::OwnTab, false, 1, 3, false, {}},
      {K::Attendance, Press::OwnTab, false, 1, 3, false, {}},
      {K::History, Press::OwnTab, false, 1, 3, false, {}},
      {K::Ask, Press::OwnTab, false, 1, 3, false, {}},
      {K::Forum, Press::OwnTab, false, 1, 3, false, {}},
      {K::LiveQuestions, Press::Back, false, 0, 2, true, ""},
      {K::LiveQuestions, Press::Back, true, 1, 3, false, {}},
      {K::Attendance, Press::Back, false, 0, 2, true, ""},
      {K::History, Press::Back, false, 0, 2, true, ""},
      {K::Ask, Press::Back, false, 0, 2, true, ""},
      {K::Forum, Press::Back, false, 0, 2, true, ""},
      {K::Forum, Press::Back, true, 0, 2, true, ""},  // no peer evaluation rule here
      {K::ArticleDetail, Press::OwnTab, false, 0, 3, false, {}},
      {K::ArticleDetail, Press::Back, false, 0, 3, true, {}},
      {K::NewArticle, Press::OwnTab, false, 0, 3, false, {}},
      {K::NewArticle, Press::Back, false, 0, 3, true, {}},
      {K::NewReply, Press::OwnTab, false, 0, 4, false, {}},
      {K::NewReply, Press::Back, false, 0, 4, true, {}},
      {K::HistoryChapter, Press::OwnTab, false, 0, 3, true, {}},
      {K::HistoryChapter, Press::Back, false, 0, 3, true, {}},
      {K::HistoryQuestion, Press::OwnTab, false, 0, 3, false, {}},
      {K::HistoryQuestion, Press::OwnTab, true, 0, 3, false, {}},
      {K::HistoryQuestion, Press::Back, false, 0, 4, true, {}},
      {K::HistoryQuestion, Press::Back, true, 1, 5, false, {}},
  };
  for (const Case& c : cases) {
    Workspace w;
    TabScreen& shown = w.open(c.kind);
    SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) +
                 (c.press == Press::Back ? " back" : " own tab") +
                 (c.peerEvaluation ? " during peer evaluation" : ""));
    // Set before the tap so the base class's check sees it.
    shown.peerEvaluation = c.peerEvaluation;
    // Copied before the tap: afterwards the new stack must be a prefix of this one, so nothing was
    // pushed.
    const std::vector<std::shared_ptr<ViewController>> stackBefore = w.nav->viewControllers();

    tapView(w.app, c.press == Press::Back ? shown.backButton() : shown.tabButton(*shown.ownTab()));

    EXPECT_EQ(shown.reloads, c.reloads);
    // Checked before the clock advances, while an animated pop is still running.
    EXPECT_EQ(w.nav->isTransitioning(), c.animated);
    // One second lets any animated pop finish before the stack is measured.
    w.loop.advance(1s);
    ASSERT_EQ(w.nav->size(), c.depthAfter);
    EXPECT_TRUE(std::equal(w.nav->viewControllers().begin(), w.nav->viewControllers().end(),
                           stackBefore.begin()))
        << "the stack ends on a screen that was below";
    if (c.tevoNav) {
      EXPECT_EQ(w.tevoNav(), *c.tevoNav);
      EXPECT_EQ(w.storedTevoNav(), *c.tevoNav);
    } else {
      EXPECT_FALSE(w.store.contains(sessionKeys::tevoNav));
      // Not a single write reached the file, since open itself never writes.
      EXPECT_EQ(w.file.writes, 0);
    }
  }
}

TEST(TevoTabViewControllerTest, BackAfterATabSwitchKeepsTheCourseListShown) {
  Workspace w;
  w.open(TabScreenKind::Attendance);
  tapView(w.app, w.top()->tabButton(CourseTab::Forum));
  ASSERT_EQ(w.top()->kind(), TabScreenKind::Forum);
  ASSERT_EQ(w.storedTevoNav(), "forum");

  // Back on the switched-to tab root stores an empty tevoNav, so when the course list appears it
  // finds no tab to open and stays in front.
  tapView(w.app, w.top()->backButton());
  w.loop.advance(1s);
  EXPECT_EQ(w.nav->size(), 2u);
  EXPECT_EQ(w.app.frontViewController(), w.courses.get());
  EXPECT_EQ(w.storedTevoNav(), "");
}

// Maps the strip's label keys to English texts and returns any other key unchanged.
class MapLocalizer : public Localizer {
 public:
  std::string localizedString(std::string_view key) const override {
    auto it = texts.find(std::string(key));
    return it == texts.end() ? std::string(key) : it->second;
  }
  std::map<std::string, std::string> texts{{"問題", "Questions"},
                                           {"簽到", "Roll call"},
                                           {"歷史紀錄", "History"},
                                           {"學生回饋", "Feedback"},
                                           {"公告討論", "Forum"}};
};

class TabStripTest : public ::testing::Test {
 protected:
  MapLocalizer localizer;
};

TEST_F(TabStripTest, ShowsTheFiveLabelsInTheShownLanguageAndMarksTheOwnTab) {
  // Names by which the view tree finds each label and button, listed in strip order.
  const char* const labelNames[] = {"tab1Label", "tab2Label", "tab3Label", "tab4Label",
                                    "tab5Label"};
  const char* const buttonNames[] = {"questionTabButton", "attendanceTabButton", "historyTabButton",
                                     "askTabButton", "forumTabButton"};
  const char* const shown[] = {"Questions", "Roll call", "History", "Feedback", "Forum"};
  for (TabScreenKind kind : kInCourseKinds) {
    Workspace w;
    w.app.setLocalizer(&localizer);
    TabScreen& screen = w.open(kind);
    SCOPED_TRACE(static_cast<int>(kind));
    View* root = screen.view();
    const Label* labels[] = {screen.tab1Label(), screen.tab2Label(), screen.tab3Label(),
                             screen.tab4Label(), screen.tab5Label()};
    // Position i is checked against tabs()[i], so the strip follows the order of the tabs list.
    for (std::size_t i = 0; i < 5; ++i) {
      ASSERT_NE(labels[i], nullptr);
      EXPECT_EQ(labels[i]->text(), shown[i]);
      EXPECT_EQ(root->viewNamed(labelNames[i]), labels[i]);
      auto* button = root->viewNamedAs<Button>(buttonNames[i]);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button, screen.tabButton(TevoTabViewController::tabs()[i].tab));
      EXPECT_EQ(button->isSelected(), screen.ownTab() == TevoTabViewController::tabs()[i].tab);
      EXPECT_TRUE(labels[i]->isDescendantOf(button));
      // The strip lies along the bottom of the screen, left to right.
      Rect frame = button->convertRectTo(button->bounds(), nullptr);
      EXPECT_EQ(frame.maxY(), 568);
      EXPECT_DOUBLE_EQ(frame.minX(), 64.0 * static_cast<double>(i));
    }
    EXPECT_EQ(root->viewNamed("backButton"), screen.backButton());
  }
}

TEST_F(TabStripTest, TheCourseListHasNoStripNoBackButtonAndNoRules) {
  Workspace w;
  // A CourseList screen built directly, outside the segues, so it has no tab of its own.
  auto list = std::make_shared<TabScreen>(w.context, TabScreenKind::CourseList, "list", &w.log);
  w.nav->pushViewController(list, Animated::No);
  w.app.setRootViewController(w.nav);
  EXPECT_FALSE(list->ownTab().has_value());
  EXPECT_EQ(list->tabStripView(), nullptr);
  EXPECT_EQ(list->view()->viewNamed("tab1Label"), nullptr);
  EXPECT_EQ(list->view()->viewNamed("backButton"), nullptr);
  // Without a strip, the content reaches the same bottom edge the strip buttons use elsewhere.
  EXPECT_EQ(list->contentFrame().maxY(), 568);
  // The handlers are called directly because there are no buttons to tap; they must leave the
  // stack, the reload count and tevoNav untouched.
  list->questionTabButtonClicked();
  list->backButtonClicked();
  EXPECT_EQ(w.nav->size(), 2u);
  EXPECT_EQ(list->reloads, 0);
  EXPECT_FALSE(w.store.contains(sessionKeys::tevoNav));
}

}  // namespace
}  // namespace kavro

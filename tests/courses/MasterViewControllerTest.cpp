/*
 * Drives the course list screen with a scripted HTTP client and a run loop that the test steps by
 * hand. It checks the requests the list sends, the table it builds from the semester reply, the
 * screens it opens through registered segues, and how each reply status keeps or ends the session.
 * Each test fills the session store in the fixture constructor and calls show() to push the list
 * over a login screen. It then answers the pending request with reply(), so the list reacts before
 * the next assertion. The push-token registration goes out only after the course reply has been
 * handled, so tests that set a device token answer the courses first.
 */
#include "courses/MasterViewController.h"

#include <gtest/gtest.h>

#include "app/SessionKeys.h"
#include "courses/MasterTableViewCell.h"
#include "support/MemoryKeyValueFile.h"
#include "support/ScriptedHttpClient.h"
#include "support/ToolkitFixture.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;

// A stand-in for the screens the course list opens, registered by this test under every
// transition the list asks for (the client registers only some of them: see
// StoryboardTest); it records what the course list handed over.
class TabScreenStandIn : public TevoTabViewController {
 public:
  // Every instance is built as a Forum tab, whatever segue made it. The segue name it keeps is
  // what className() returns, so topName() tells which transition ran.
  TabScreenStandIn(const ScreenContext& context, std::string name)
      : TevoTabViewController(context, TabScreenKind::Forum), name_(std::move(name)) {}
  const char* className() const override { return name_.c_str(); }

 private:
  std::string name_;
};

// Two semesters, holding two courses and one course. The second course's id is a JSON number, not
// a string, and the tap test reads it back as Json(32).
const char* kTwoSemesters = R"({"status":"OK","semesters":[
  {"semester_full":"113 學年度第 1 學期","courses":[{"id":"31","name":"微積分"},{"id":32,"name":"普通物理"}]},
  {"semester_full":"112 學年度第 2 學期","courses":[{"id":"7","name":"程式設計"}]}]})";

class CourseListTest : public ::testing::Test, protected test::ToolkitFixture {
 protected:
  // Signs a user in before any test body runs and registers every segue the list may ask for. Only
  // ShowClickerList is animated. Each factory appends the screen it makes to opened, so tests can
  // inspect what the list handed over.
  CourseListTest() {
    store.setObject(sessionKeys::serverURL, "https://s.example.edu");
    store.setObject(sessionKeys::userID, "12");
    store.setObject(sessionKeys::accessToken, "t0k");
    store.setObject(sessionKeys::userStatus, "VALID");
    store.setObject(sessionKeys::userName, "王小明");
    store.setObject(sessionKeys::userIcon, "u.png");
    configuration.buildNumber = "57";
    for (const char* segue : {"ShowClickerList", "ShowClickerListNoAnimation", "ShowAttendance",
                              "ShowHistory", "ShowAsk", "ShowForum"}) {
      std::string name = segue;
      app.registerSegue(
          name, name == "ShowClickerList" ? SegueKind::Push : SegueKind::PushWithoutAnimation,
          [this, name] {
            auto s = std::make_shared<TabScreenStandIn>(context, name);
            opened.push_back(s);
            return s;
          });
    }
  }

  // The login screen sits below the list, so ending the session has a screen to return to.
  // runUntilIdle lets the list appear and send its course request before the test looks at http.
  void show() {
    login = screen("Login");
    nav = showInNavigation(login);
    list = std::make_shared<MasterViewController>(context, configuration);
    nav->pushViewController(list, Animated::No);
    loop.runUntilIdle();
  }
  // Always answers the most recent request, so callers must reply in the order the list sends its
  // requests.
  void reply(const std::string& body) {
    http.replyToLast(body);
    loop.runUntilIdle();
  }
  std::string topName() { return nav->topViewController()->className(); }

  test::MemoryKeyValueFile file;
  // Members are built in declaration order: store reads from file, and context bundles store and
  // http. Moving a line above a member it uses would hand it an unconstructed object. app and loop
  // come from the fixture base, which is built before these members.
  SessionStore store{file};
  test::ScriptedHttpClient http{loop};
  ScreenContext context{app, store, http, loop};
  AppConfiguration configuration;
  std::shared_ptr<test::RecordingScreen> login;
  std::shared_ptr<NavigationController> nav;
  std::shared_ptr<MasterViewController> list;
  // Every screen a segue created, in creation order, so opened.back() is always the latest.
  std::vector<std::shared_ptr<TabScreenStandIn>> opened;
};

TEST_F(CourseListTest, LoadsTheCoursesBySemesterAndRegistersThePushToken) {
  store.setObject(sessionKeys::deviceToken, "a1b2");
  show();
  // Exactly one request before the reply: the push token is not registered while the courses are
  // still loading.
  ASSERT_EQ(http.count(), 1u);
  EXPECT_EQ(http.lastRequest().url, "https://s.example.edu/index.php/app/courses");
  EXPECT_EQ(http.lastRequest().body, "user_id=12&accessToken=t0k&version=57");
  EXPECT_FALSE(list->tableView()->isUserInteractionEnabled());  // until the reply
  EXPECT_TRUE(store.objectForKey(sessionKeys::tevoNav) == "");
  EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::LightContent);

  reply(kTwoSemesters);
  EXPECT_TRUE(list->tableView()->isUserInteractionEnabled());
  EXPECT_TRUE(list->emptyStateView()->isHidden());
  TableView& table = *list->tableView();
  ASSERT_EQ(table.numberOfSections(), 2);
  EXPECT_EQ(table.numberOfRows(0), 2);
  // The first semester's header is taller than later ones (46 against 36). The last row of a
  // semester is 69 tall against 66 for the others, which matches the different background image
  // checked below.
  EXPECT_EQ(table.rectForHeaderInSection(0).height(), 46);
  EXPECT_EQ(table.rectForHeaderInSection(1).height(), 36);
  EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height(), 66);
  EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}).height(), 69);  // the last of its semester
  auto* first = dynamic_cast<MasterTableViewCell*>(table.cellForRowAtIndexPath({0, 0}));
  auto* last = dynamic_cast<MasterTableViewCell*>(table.cellForRowAtIndexPath({1, 0}));
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->courseNameLabel()->text(), "微積分");
  EXPECT_EQ(first->whiteBackgroundImageView()->imageName(), "imgSemesterBody.png");
  EXPECT_EQ(last->whiteBackgroundImageView()->imageName(), "imgSemesterBtn.png");
  // The second semester's header shows that semester's course count, one here, in an unnamed
  // label. The loop therefore checks every subview for the expected text.
  View* header = table.headerViewForSection(1);
  ASSERT_NE(header, nullptr);
  EXPECT_NE(header->viewWithTag(0), nullptr);
  bool countShown = false;
  for (const auto& child : header->subviews()) {
    if (auto* label = dynamic_cast<Label*>(child.get())) countShown |= label->text() == "1門課程";
  }
  EXPECT_TRUE(countShown);

  // Then the push token, with auto_destroy YES while no keepLogin entry exists.
  ASSERT_EQ(http.count(), 2u);
  EXPECT_EQ(http.lastRequest().url, "https://s.example.edu/index.php/app/addRegisterGCMKey");
  EXPECT_EQ(http.lastRequest().body,
            "user_id=12&accessToken=t0k&register_key=a1b2&device=iOS&auto_destroy=YES");
  reply(R"({"status":"OK"})");
  // A plain OK reply to the registration sends nothing further and raises no alert.
  EXPECT_EQ(http.count(), 2u);
  EXPECT_EQ(app.shownAlert(), nullptr);
}

TEST_F(CourseListTest, NoSemesterShowsTheEmptyStateAndNoTokenIsSentWithoutOne) {
  // keepLogin is present but deviceToken is not. Without a token nothing is registered, whatever
  // the keepLogin value.
  store.setObject(sessionKeys::keepLogin, false);
  show();
  reply(R"({"status":"OK","semesters":[]})");
  EXPECT_FALSE(list->emptyStateView()->isHidden());
  auto* title = list->view()->viewNamedAs<Label>("hintTitleLabel");
  auto* subtitle = list->view()->viewNamedAs<Label>("hintSubTitleLabel");
  ASSERT_TRUE(title && subtitle);
  EXPECT_EQ(title->text(), "目前沒有加入任何課程喔！");
  EXPECT_EQ(subtitle->text(), "試著按右上角按鈕新增一門課吧");
  EXPECT_TRUE(title->isDescendantOf(list->emptyStateView()));
  EXPECT_EQ(list->tableView()->numberOfSections(), 0);
  EXPECT_EQ(http.count(), 1u);  // no deviceToken: nothing registered
  // A reload answered by a reply with no semesters key still ends on the empty state.
  list->reloadAllContents();
  reply(R"({"status":"OK"})");  // no semesters at all
  EXPECT_FALSE(list->emptyStateView()->isHidden());
}

TEST_F(CourseListTest, TappingACourseOpensItsLiveQuestionsAndTabRequestsReopenTabs) {
  show();
  reply(kTwoSemesters);
  TableView& table = *list->tableView();
  // Taps the second row of the first semester, the course whose id is a number, converting the row
  // centre to window coordinates. Advancing one second lets the animated push complete.
  Rect row = table.rectForRowAtIndexPath({0, 1});
  app.tap(table.convertPointTo(row.center(), nullptr));
  loop.advance(1s);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(topName(), "ShowClickerList");
  EXPECT_EQ(opened[0]->courseName(), "普通物理");
  EXPECT_EQ(opened[0]->courseID(), Json(32));

  // The screen asks for the ask tab: back to the course list, which opens it at once.
  opened[0]->askTabButtonClicked();
  loop.runUntilIdle();
  EXPECT_EQ(topName(), "ShowAsk");
  // Login, list and the ask tab: the live question screen was popped, not left below the new tab.
  ASSERT_EQ(nav->size(), 3u);
  EXPECT_EQ(opened.back()->courseName(), "普通物理");
  EXPECT_TRUE(opened.back()->courseID().isAbsent());  // only the live question screen gets the id

  // The question tab: the live question screen again, without animation, with the id.
  opened.back()->questionTabButtonClicked();
  loop.runUntilIdle();
  EXPECT_EQ(topName(), "ShowClickerListNoAnimation");
  EXPECT_EQ(opened.back()->courseID(), Json(32));

  // Back keeps the course list.
  opened.back()->backButtonClicked();
  loop.advance(1s);
  EXPECT_EQ(nav->topViewController(), list.get());
}

TEST_F(CourseListTest, StatusesOfTheCourseReply) {
  show();
  // An unparseable reply raises a generic failure alert, and dismissing it keeps the session
  // intact.
  reply("not json");
  ASSERT_NE(app.shownAlert(), nullptr);
  EXPECT_EQ(app.shownAlert()->title, "讀取課程失敗");
  EXPECT_EQ(app.shownAlert()->message, "請聯絡系統管理者");
  app.dismissAlert(0);
  EXPECT_TRUE(store.contains(sessionKeys::userID));

  // The token was refused: after the alert the session ends and the sign-in screen shows.
  list->reloadAllContents();
  reply(R"({"status":"accessToken wrong"})");
  ASSERT_NE(app.shownAlert(), nullptr);
  EXPECT_EQ(app.shownAlert()->title, "驗證失敗");
  EXPECT_EQ(app.shownAlert()->message, "請重新登入您的帳號");
  // The tag marks this alert as the one whose dismissal ends the session.
  EXPECT_EQ(app.shownAlert()->tag, MasterViewController::kTokenRejectedTag);
  app.dismissAlert(0);
  // Token rejection clears all five user keys, but serverURL stays.
  for (auto key : {sessionKeys::userID, sessionKeys::accessToken, sessionKeys::userName,
                   sessionKeys::userIcon, sessionKeys::userStatus}) {
    EXPECT_FALSE(store.contains(key)) << key;
  }
  EXPECT_TRUE(store.contains(sessionKeys::serverURL));
  EXPECT_EQ(nav->topViewController(), login.get());
}

TEST_F(CourseListTest, AnUnknownUserEndsTheSessionWithoutAnAlert) {
  store.setObject(sessionKeys::deviceToken, "a1b2");
  show();
  reply(kTwoSemesters);
  // This status ends the session with no alert. Only userID and accessToken are removed and
  // userName survives, unlike the token-rejected path, which clears five keys.
  reply(R"({"status":"user not exist"})");  // the reply to the push-token registration
  EXPECT_EQ(app.shownAlert(), nullptr);
  EXPECT_FALSE(store.contains(sessionKeys::userID));
  EXPECT_FALSE(store.contains(sessionKeys::accessToken));
  EXPECT_TRUE(store.contains(sessionKeys::userName));
  // The return to login is checked only after the clock has moved on.
  loop.advance(1s);
  EXPECT_EQ(nav->topViewController(), login.get());
}

TEST_F(CourseListTest, AppearingWithANewCourseReloadsAndWithoutASessionGoesBack) {
  show();
  reply(kTwoSemesters);
  // Covering the list and popping back makes it appear again. The has_new_course flag set in
  // between makes it reload and consume the flag.
  nav->pushViewController(screen("Enrolment"), Animated::No);
  store.setObject(sessionKeys::has_new_course, "YES");
  nav->popViewController(Animated::No);
  EXPECT_EQ(http.lastRequest().url, "https://s.example.edu/index.php/app/courses");
  EXPECT_FALSE(store.contains(sessionKeys::has_new_course));
  EXPECT_EQ(list->tableView()->numberOfSections(), 0);  // emptied while it reloads

  // The session ended elsewhere (keep-login expiry): becoming active leaves the list.
  store.removeObject(sessionKeys::userID);
  app.didBecomeActive();
  EXPECT_EQ(nav->topViewController(), login.get());
}

TEST_F(CourseListTest, TheVersionCheckAsksForAnUpdateOnlyForANewerStoreVersion) {
  // leadingNumber reads a version as one decimal: 2.3.1 gives 2.3 and 1.10 gives 1.1. A store
  // version of 1.10 therefore counts as older than 1.9 and asks nothing. A leading letter gives no
  // number.
  EXPECT_EQ(MasterViewController::leadingNumber("2.3.1"), 2.3);
  EXPECT_EQ(MasterViewController::leadingNumber("1.10"), 1.1);
  EXPECT_EQ(MasterViewController::leadingNumber("v2"), std::nullopt);
  configuration.storeLookupURL = "https://store.example.com";
  configuration.storePageURL = "https://store.example.com/app/kavro";
  configuration.shortVersion = "1.9";
  struct Case {
    std::string storeVersion;
    bool asks;
  } cases[] = {{"1.10", false}, {"2.0", true}, {"1.9", false}};
  for (const auto& c : cases) {
    // Each pass calls show() again and builds a fresh list, so indices into http's request log
    // keep growing across passes.
    std::size_t lookup = http.count() + 1;  // the course request goes out first
    show();
    ASSERT_GT(http.count(), lookup);
    EXPECT_EQ(http.request(lookup).url,
              "https://store.example.com/tw/lookup?bundleId=tw.kavro.student");
    EXPECT_EQ(http.request(lookup).method, "GET");
    // Only the lookup is answered; each pass's course request stays pending.
    http.reply(lookup, R"({"resultCount":1,"results":[{"version":")" + c.storeVersion + R"("}]})");
    loop.runUntilIdle();
    EXPECT_EQ(list->versionTooOld(), c.asks) << c.storeVersion;
    if (c.asks) {
      ASSERT_NE(app.shownAlert(), nullptr);
      EXPECT_EQ(app.shownAlert()->title, "需要更新");
      app.dismissAlert(0);
      // Dismissing with button 0 opens the store page through the fixture's opener.
      EXPECT_EQ(opener.opened.back(), "https://store.example.com/app/kavro");
    }
  }
}

}  // namespace
}  // namespace kavro

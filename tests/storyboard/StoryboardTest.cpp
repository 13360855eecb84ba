#include "storyboard/Storyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SessionKeys.h"
#include "support/MemoryKeyValueFile.h"
#include "support/ScriptedHttpClient.h"
#include "support/ToolkitFixture.h"

namespace kavro {
namespace {

// The client's own transitions, as the shell registers them.
class StoryboardTest : public ::testing::Test, protected test::ToolkitFixture {
 protected:
  StoryboardTest() {
    store.setObject(sessionKeys::serverURL, "https://s.example.edu");
    store.setObject(sessionKeys::userID, "12");
    store.setObject(sessionKeys::accessToken, "t0k");
    registerTransitions(context, configuration);
  }

  test::MemoryKeyValueFile file;
  SessionStore store{file};
  test::ScriptedHttpClient http{loop};
  ScreenContext context{app, store, http, loop};
  AppConfiguration configuration;
};

TEST_F(StoryboardTest, EachTransitionBuildsItsSubsystemsScreen) {
  struct Case {
    const char* identifier;
    SegueKind kind;
    const char* screen;
  };
  const Case cases[] = {
      {"goLoginPage", SegueKind::ReplaceStack, "LoginViewController"},
      {"LoginSuccess", SegueKind::Push, "MasterViewController"},
      {"ShowClickerList", SegueKind::Push, "DetailViewController"},
      {"ShowClickerListNoAnimation", SegueKind::PushWithoutAnimation, "DetailViewController"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    const Application::SegueEntry* entry = app.segue(c.identifier);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, c.kind);
    std::shared_ptr<ViewController> screen = entry->factory();
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(screen->className(), c.screen);
  }
}

// The course list opens the tab a screen of the course asked for. A tab whose screen is
// not built yet is reported and the course list stays; the question tab opens.
TEST_F(StoryboardTest, TheCourseListReportsATabWhoseScreenIsNotBuiltAndStays) {
  struct Case {
    const char* tevoNav;
    const char* identifier;
    bool registered;
  };
  const Case cases[] = {
      {"question", "ShowClickerListNoAnimation", true},
      {"attendance", "ShowAttendance", false},
      {"history", "ShowHistory", false},
      {"ask", "ShowAsk", false},
      {"forum", "ShowForum", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tevoNav);
    EXPECT_EQ(app.segue(c.identifier) != nullptr, c.registered);
    std::vector<std::string> missing;
    app.on_missing_segue = [&](std::string_view identifier) { missing.emplace_back(identifier); };

    auto nav = showInNavigation(screen("Login"));
    std::shared_ptr<ViewController> list = app.segue("LoginSuccess")->factory();
    nav->pushViewController(list, Animated::No);
    nav->pushViewController(screen("Tab"), Animated::No);
    loop.runUntilIdle();
    // A screen of the course asks for the tab and goes back to the course list.
    store.setObject(sessionKeys::tevoNav, c.tevoNav);
    nav->popViewController(Animated::No);
    loop.runUntilIdle();

    if (c.registered) {
      EXPECT_TRUE(missing.empty());
      ASSERT_EQ(nav->size(), 3u);
      EXPECT_STREQ(nav->topViewController()->className(), "DetailViewController");
    } else {
      EXPECT_EQ(missing, std::vector<std::string>{c.identifier});
      EXPECT_EQ(nav->topViewController(), list.get());
      EXPECT_EQ(nav->size(), 2u);
    }
  }
}

}  // namespace
}  // namespace kavro

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ToolkitFixture.h"

namespace kavro {
namespace {

// A screen's alert callbacks may use the screen without checking that it still lives:
// the toolkit calls them only while it does.
class ViewControllerAlertTest : public ::testing::Test, protected test::ToolkitFixture {
 protected:
  void SetUp() override {
    nav = showInNavigation(screen("Root"));
    asker = screen("Asker");
    nav->pushViewController(asker, Animated::No);
    loop.runUntilIdle();
  }
  // Pops the asking screen and drops the test's own reference to it.
  void closeAsker() {
    nav->popViewController(Animated::No);
    loop.runUntilIdle();
    asker.reset();
  }

  std::shared_ptr<NavigationController> nav;
  std::shared_ptr<test::RecordingScreen> asker;
  std::vector<std::string> heard;
};

TEST_F(ViewControllerAlertTest, BothCallbacksHearTheButtonInOrderWhileTheScreenLives) {
  AlertRequest request{"標題", "訊息", {"取消", "確定"}, 7, [this](int button) {
                         heard.push_back("own " + std::to_string(button));
                       }};
  asker->showAlert(std::move(request),
                   [this](int button) { heard.push_back("screen " + std::to_string(button)); });
  ASSERT_NE(app.shownAlert(), nullptr);
  EXPECT_EQ(app.shownAlert()->title, "標題");  // shown as given
  EXPECT_EQ(app.shownAlert()->message, "訊息");
  EXPECT_EQ(app.shownAlert()->tag, 7);
  EXPECT_TRUE(app.dismissAlert(1));
  EXPECT_EQ(heard, (std::vector<std::string>{"own 1", "screen 1"}));
}

TEST_F(ViewControllerAlertTest, AScreenDiscardedWhileItsAlertWaitsHearsNothing) {
  std::weak_ptr<ViewController> gone = asker;
  asker->showAlert({"t", "m", {"確定"}, 0, [this](int) { heard.push_back("own"); }},
                   [this](int) { heard.push_back("screen"); });
  closeAsker();
  ASSERT_TRUE(gone.expired());
  ASSERT_NE(app.shownAlert(), nullptr);  // the alert outlives its screen
  EXPECT_TRUE(app.dismissAlert(0));
  EXPECT_TRUE(heard.empty());
}

TEST_F(ViewControllerAlertTest, AScreenClosedByTheFirstCallbackLivesThroughTheSecond) {
  std::weak_ptr<ViewController> watched = asker;
  bool aliveInSecond = false;
  asker->showAlert({"t",
                    "m",
                    {"確定"},
                    0,
                    [this](int) {
                      nav->popViewController(Animated::No);
                      asker.reset();
                    }},
                   [&](int) { aliveInSecond = !watched.expired(); });
  EXPECT_TRUE(app.dismissAlert(0));
  EXPECT_TRUE(aliveInSecond);
  loop.runUntilIdle();
  EXPECT_TRUE(watched.expired());  // released once both have run
}

}  // namespace
}  // namespace kavro

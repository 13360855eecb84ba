/*
 * Tests how touches reach views: tap recognizers that wait out a possible double tap or give up
 * when the finger moves, a button that keeps its tap from its parent's recognizer, scroll views
 * that take over a moving finger, pull past their edges and report each phase to a delegate, and
 * alerts that hold back every touch. SetUp shows a screen inside a navigation controller, and each
 * test adds its views to that screen's root view. The tests then drive the fixture's application
 * with touch events and advance the fixture's loop so that timers and velocities see time pass.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/ToolkitFixture.h"
#include "toolkit/Button.h"
#include "toolkit/GestureRecognizer.h"
#include "toolkit/ScrollView.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;

class TouchTest : public ::testing::Test, protected test::ToolkitFixture {
 protected:
  void SetUp() override {
    auto screen = this->screen("Screen");
    root = screen->view();
    showInNavigation(screen);
  }
  // A finger from `from` to `to` in `steps` moves, then lifted, `stepTime` apart.
  void drag(Point from, Point to, int steps = 10, std::chrono::milliseconds stepTime = 16ms) {
    app.touchBegan(from);
    for (int i = 1; i <= steps; ++i) {
      loop.advance(stepTime);
      // Step i lies i/steps of the way along, so a drag from y 400 to 200 in 10 steps sends y 380,
      // 360 and so on to 200, each one stepTime after the last.
      app.touchMoved({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
    app.touchEnded(to);
  }
  // The shown screen's view; every test builds its views on it.
  View* root = nullptr;
};

TEST_F(TouchTest, SingleTapWaitsUntilADoubleTapIsRuledOut) {
  View* target = root->add<View>(Rect(0, 0, 320, 200));
  auto* single = static_cast<TapGestureRecognizer*>(
      target->addGestureRecognizer(std::make_unique<TapGestureRecognizer>(1)));
  auto* twice = static_cast<TapGestureRecognizer*>(
      target->addGestureRecognizer(std::make_unique<TapGestureRecognizer>(2)));
  // The single tap now waits for the double tap to fail. In this test that happens later than 340
  // ms after the tap but no later than 360 ms.
  single->requireToFail(twice);
  std::vector<std::string> heard;
  single->addTarget([&](GestureRecognizer&) { heard.push_back("single"); });
  twice->addTarget([&](GestureRecognizer&) { heard.push_back("double"); });

  app.tap({50, 50});
  EXPECT_TRUE(heard.empty());  // a second tap may still come
  loop.advance(340ms);
  EXPECT_TRUE(heard.empty());
  loop.advance(20ms);
  EXPECT_EQ(heard, std::vector<std::string>{"single"});

  heard.clear();
  app.tap({50, 50});
  loop.advance(200ms);
  // A second tap 200 ms later and 2 by 1 points away still makes a double tap.
  app.tap({52, 51});
  loop.advance(1s);
  EXPECT_EQ(heard, std::vector<std::string>{"double"});  // the single tap never fires
}

TEST_F(TouchTest, AMovingFingerIsNoTap) {
  View* target = root->add<View>(Rect(0, 0, 320, 200));
  int taps = 0;
  target->addGestureRecognizer(std::make_unique<TapGestureRecognizer>())
      ->addTarget([&](GestureRecognizer&) { ++taps; });
  // A 20-point move cancels the tap; the 5 by 3 move below is small enough to keep it.
  app.touchBegan({50, 50});
  app.touchMoved({50, 70});
  app.touchEnded({50, 70});
  EXPECT_EQ(taps, 0);
  app.touchBegan({50, 50});
  app.touchMoved({55, 53});
  app.touchEnded({55, 53});
  EXPECT_EQ(taps, 1);
}

TEST_F(TouchTest, AButtonKeepsItsTapFromARowRecognizer) {
  View* row = root->add<View>(Rect(0, 0, 320, 44));
  int rowTaps = 0, buttonTaps = 0;
  row->addGestureRecognizer(std::make_unique<TapGestureRecognizer>())
      ->addTarget([&](GestureRecognizer&) { ++rowTaps; });
  auto* button = row->add<Button>(Rect(250, 0, 70, 44));
  button->on_tap = [&] { ++buttonTaps; };
  // The touch lands on the button, so the row's recognizer must not fire too.
  app.tap({280, 20});
  EXPECT_EQ(buttonTaps, 1);
  EXPECT_EQ(rowTaps, 0);
  app.tap({20, 20});
  EXPECT_EQ(rowTaps, 1);
  // A finger that leaves the button far behind does not press it.
  app.touchBegan({280, 20});
  app.touchMoved({100, 200});
  app.touchEnded({100, 200});
  EXPECT_EQ(buttonTaps, 1);
  EXPECT_FALSE(button->isHighlighted());
}

class RecordingScrollDelegate : public ScrollViewDelegate {
 public:
  // Each callback is logged so the tests can check their order as well as their count.
  void scrollViewDidScroll(ScrollView& s) override {
    log.push_back("scroll " + std::to_string(int(s.contentOffset().y)));
  }
  void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("begin"); }
  void scrollViewWillEndDragging(ScrollView&, Point v, Point* target) override {
    velocity = v;
    targetSeen = *target;
    log.push_back("will end");
    // When set, this replaces the resting offset that the scroll view projected.
    if (override) *target = *override;
  }
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
    log.push_back(decelerate ? "end, decelerating" : "end");
  }
  void scrollViewDidEndDecelerating(ScrollView&) override { log.push_back("stopped"); }
  std::vector<std::string> log;
  Point velocity, targetSeen;
  std::optional<Point> override;
};

TEST_F(TouchTest, PullingPastTheTopGoesNegativeAndSpringsBack) {
  auto* list = root->add<ScrollView>(Rect(0, 0, 320, 568));
  list->setContentSize({320, 2000});
  RecordingScrollDelegate delegate;
  list->setDelegate(&delegate);
  auto* button = list->add<Button>(Rect(0, 0, 320, 100));
  int taps = 0;
  button->on_tap = [&] { ++taps; };

  app.touchBegan({160, 50});
  // Once the scroll view takes over, the 50-point move becomes offset -50 straight away, which
  // appears as "scroll -50" in the log.
  app.touchMoved({160, 100});  // past the threshold: the scroll view takes over
  EXPECT_FALSE(button->isHighlighted());
  app.touchMoved({160, 110});
  EXPECT_EQ(list->contentOffset().y, -60);  // one to one with the finger
  EXPECT_TRUE(list->isDragging());
  // After the long rest the release has no speed, so the list springs back to 0, and it reports
  // stopping once the 300 ms below have passed.
  loop.advance(500ms);  // the finger rests: no velocity at release
  app.touchEnded({160, 110});
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(delegate.velocity, (Point{0, 0}));
  EXPECT_EQ(delegate.targetSeen, (Point{0, 0}));  // the nearest valid offset
  EXPECT_EQ(list->contentOffset().y, 0);
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"begin", "scroll -50", "scroll -60", "will end",
                                                    "end, decelerating", "scroll 0"}));
  loop.advance(300ms);
  EXPECT_EQ(delegate.log.back(), "stopped");
}

TEST_F(TouchTest, AFlickProjectsTheRestingOffsetWhichTheDelegateMayChange) {
  auto* list = root->add<ScrollView>(Rect(0, 0, 320, 568));
  list->setContentSize({320, 5000});
  RecordingScrollDelegate delegate;
  list->setDelegate(&delegate);
  // 200 points over ten 10 ms steps gives 2 points per millisecond. The value is positive because
  // the content moves up.
  drag({160, 400}, {160, 200}, 10, 10ms);       // 200 points in 100 ms, upwards
  EXPECT_NEAR(delegate.velocity.y, 2.0, 1e-9);  // points per millisecond
  EXPECT_GT(delegate.targetSeen.y, 200);
  EXPECT_LE(delegate.targetSeen.y, list->maximumContentOffset().y);
  EXPECT_EQ(list->contentOffset(), delegate.targetSeen);

  delegate.override = Point{0, 123};
  drag({160, 400}, {160, 300}, 10, 10ms);
  EXPECT_EQ(list->contentOffset().y, 123);
}

TEST_F(TouchTest, ShortContentDoesNotScrollUnlessItAlwaysBounces) {
  auto* list = root->add<ScrollView>(Rect(0, 0, 320, 568));
  list->setContentSize({320, 100});
  // Content 100 high fits inside a 568-high view, so this drag leaves the offset at 0.
  drag({160, 100}, {160, 200});
  EXPECT_EQ(list->contentOffset().y, 0);
  list->setAlwaysBounceVertical(true);
  RecordingScrollDelegate delegate;
  list->setDelegate(&delegate);
  app.touchBegan({160, 100});
  app.touchMoved({160, 160});
  EXPECT_EQ(list->contentOffset().y, -60);
  app.touchEnded({160, 160});
  EXPECT_EQ(list->contentOffset().y, 0);
}

TEST_F(TouchTest, NoTouchReachesTheScreenWhileAnAlertIsShown) {
  int taps = 0;
  auto* button = root->add<Button>(Rect(0, 0, 320, 100));
  button->on_tap = [&] { ++taps; };
  // Until the alert is dismissed below, the tap on the button does not reach it.
  app.showAlert({"t", "m", {"確定"}, 0, {}});
  app.tap({10, 10});
  EXPECT_EQ(taps, 0);
  app.dismissAlert(0);
  app.tap({10, 10});
  EXPECT_EQ(taps, 1);
}

TEST_F(TouchTest, ATapThatClosesItsScreenEndsCleanly) {
  auto* button = root->add<Button>(Rect(0, 0, 320, 100));
  auto* rowTap = root->addGestureRecognizer(std::make_unique<TapGestureRecognizer>());
  (void)rowTap;
  button->on_tap = [&] { root->removeAllSubviews(); };  // the button dies in its own tap
  app.tap({10, 10});
  // The tap has to finish even though the button was removed inside its own handler.
  EXPECT_TRUE(root->subviews().empty());
}

}  // namespace
}  // namespace kavro

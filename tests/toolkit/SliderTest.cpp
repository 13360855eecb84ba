#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/ToolkitFixture.h"
#include "toolkit/GestureRecognizer.h"
#include "toolkit/ImageView.h"
#include "toolkit/ScrollView.h"
#include "toolkit/Slider.h"

namespace kavro {
namespace {

// A slider from 0 to 100 at x 10 to 240 of the window, inside a page that scrolls
// vertically and reacts to taps. The thumb's centre travels from x 25 (0) to 225 (100).
class SliderTest : public ::testing::Test, protected test::ToolkitFixture {
 protected:
  void SetUp() override {
    auto shown = screen("Page");
    page = shown->view()->add<ScrollView>(Rect(0, 0, 320, 568));
    page->setContentSize({320, 2000});
    page->addGestureRecognizer(std::make_unique<TapGestureRecognizer>())
        ->addTarget([this](GestureRecognizer&) { ++pageTaps; });
    slider = page->add<Slider>(Rect(10, 100, 230, 40));
    slider->setMaximumValue(100);
    slider->on_value_changed = [this] { reports.push_back(slider->value()); };
    app.setRootViewController(shown);
  }
  // The finger goes down at `from`, moves to each of `through`, and lifts at the last.
  void slide(Point from, const std::vector<Point>& through) {
    app.touchBegan(from);
    for (Point p : through) app.touchMoved(p);
    app.touchEnded(through.empty() ? from : through.back());
  }

  ScrollView* page = nullptr;
  Slider* slider = nullptr;
  std::vector<double> reports;
  int pageTaps = 0;
};

// Wherever the finger lifts, inside the slider or far from it, the value is where its x
// falls along the track, and the slider reports once.
TEST_F(SliderTest, ValueFollowsTheFingerAndIsReportedOnceOnRelease) {
  struct Case {
    Point start;
    Point end;
    double value;
  };
  const Case cases[] = {
      {{125, 120}, {75, 120}, 25},   {{225, 120}, {225, 120}, 100},  // a tap on the right end
      {{20, 110}, {20, 110}, 0},      // on the thumb's half at the left end
      {{125, 120}, {400, 120}, 100},  // past the right end
      {{125, 120}, {-50, 125}, 0},    // past the left end
      {{125, 120}, {175, 400}, 75},   // lifted far below the slider
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to " << c.end.x << "," << c.end.y);
    slider->setValue(40);
    reports.clear();
    Point middle{(c.start.x + c.end.x) / 2, (c.start.y + c.end.y) / 2};
    slide(c.start, {middle, c.end});
    EXPECT_EQ(slider->value(), c.value);
    EXPECT_EQ(reports, std::vector<double>{c.value});
    EXPECT_FALSE(slider->isHighlighted());
  }
  EXPECT_EQ(page->contentOffset(), (Point{0, 0}));  // the page never took the drag
  EXPECT_EQ(pageTaps, 0);                           // nor the taps
}

TEST_F(SliderTest, ContinuousSliderAlsoReportsEachChangeWhileMoving) {
  struct Case {
    bool continuous;
    std::vector<double> reports;
  };
  for (const Case& c : {Case{true, {50, 75, 75}}, Case{false, {75}}}) {
    SCOPED_TRACE(c.continuous ? "continuous" : "on release only");
    slider->setValue(0);
    slider->setContinuous(c.continuous);
    reports.clear();
    app.touchBegan({125, 120});
    EXPECT_TRUE(slider->isHighlighted());
    app.touchMoved({175, 120});
    app.touchMoved({175, 130});  // the same value: nothing to tell
    app.touchEnded({175, 130});
    EXPECT_EQ(reports, c.reports);
  }
}

TEST_F(SliderTest, DisabledSliderDoesNotMove) {
  slider->setValue(30);
  slider->setEnabled(false);
  slide({125, 120}, {{200, 120}, {225, 120}});
  EXPECT_EQ(slider->value(), 30);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(page->contentOffset(), (Point{0, 0}));
}

TEST_F(SliderTest, CancelledTouchReportsTheValueItLeft) {
  app.touchBegan({125, 120});
  app.touchMoved({175, 120});
  app.touchCancelled();
  EXPECT_EQ(slider->value(), 75);
  EXPECT_EQ(reports, std::vector<double>{75});
}

// The thumb stands where the value is, and the range keeps the value inside it.
TEST_F(SliderTest, ThumbFollowsTheValueWithinTheRange) {
  struct Case {
    double minimum;
    double maximum;
    double set;
    double value;
    double thumbX;
  };
  const Case cases[] = {
      {0, 100, 50, 50, 100}, {0, 100, 150, 100, 200}, {0, 100, -5, 0, 0},   {1, 5, 3, 3, 100},
      {1, 5, 4.4, 4.4, 170}, {10, 10, 12, 10, 0},     {-50, 50, 0, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << " to " << c.maximum << ", set " << c.set);
    slider->setMinimumValue(c.minimum);
    slider->setMaximumValue(c.maximum);
    slider->setMinimumValue(c.minimum);
    slider->setValue(c.set);
    EXPECT_DOUBLE_EQ(slider->value(), c.value);
    Rect thumb = slider->thumbView().frame();
    EXPECT_DOUBLE_EQ(thumb.x(), c.thumbX);
    EXPECT_EQ(thumb.size, (Size{Slider::kThumbWidth, Slider::kThumbWidth}));
    EXPECT_DOUBLE_EQ(slider->minimumTrackView().frame().maxX(), thumb.midX());
    EXPECT_DOUBLE_EQ(slider->maximumTrackView().frame().minX(), thumb.midX());
    EXPECT_DOUBLE_EQ(slider->maximumTrackView().frame().maxX(), 230);
  }
  // A range that moves under the value takes it along.
  slider->setMinimumValue(0);
  slider->setMaximumValue(100);
  slider->setValue(80);
  slider->setMaximumValue(60);
  EXPECT_EQ(slider->value(), 60);
  slider->setMinimumValue(70);
  EXPECT_EQ(slider->maximumValue(), 70);
  EXPECT_EQ(slider->value(), 70);
  EXPECT_TRUE(reports.empty());  // the program's changes tell nobody
}

TEST_F(SliderTest, PicturesReplaceThePlainLook) {
  EXPECT_TRUE(slider->minimumTrackView().backgroundColor().has_value());
  slider->setMinimumTrackImage("imgMedialineStartGray");
  slider->setThumbImage("imgMediabtn");
  EXPECT_EQ(slider->minimumTrackView().imageName(), "imgMedialineStartGray");
  EXPECT_FALSE(slider->minimumTrackView().backgroundColor().has_value());
  EXPECT_EQ(slider->thumbView().imageName(), "imgMediabtn");
  EXPECT_EQ(slider->thumbView().cornerRadius(), 0);
  EXPECT_TRUE(slider->maximumTrackView().imageName().empty());
  EXPECT_TRUE(slider->maximumTrackView().backgroundColor().has_value());
}

TEST_F(SliderTest, AListenerMayDestroyTheSlider) {
  std::weak_ptr<void> alive = slider->lifetime();
  slider->on_value_changed = [this] { slider->removeFromSuperview(); };
  slide({125, 120}, {{150, 120}});
  EXPECT_TRUE(alive.expired());
}

}  // namespace
}  // namespace kavro

#include "qt/Canvas.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <chrono>
#include <memory>

#include "qt/ArtworkLibrary.h"
#include "qt/ArtworkPictureSource.h"
#include "qt/QtTestApplication.h"
#include "support/ManualMainLoop.h"
#include "toolkit/ActivityIndicator.h"
#include "toolkit/Animation.h"
#include "toolkit/Label.h"
#include "toolkit/ViewController.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;

// The canvas on the offscreen platform, looking at a screen with a label. Frames come
// every 16 ms, so 200 ms is about twelve chances to paint.
class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() {
    screen = std::make_shared<ViewController>(app);
    app.setRootViewController(screen);
    label = screen->view()->add<Label>(Rect(10, 10, 200, 20));
    label->setText("Idle");
    canvas = std::make_unique<Canvas>(app, renderer, loop, 1);
    canvas->show();
    EXPECT_TRUE(test::runQtUntil([&] { return canvas->paintCount() > 0; }));
    settle();
  }
  ~CanvasTest() override { canvas.reset(); }

  // Lets the paints asked for so far happen.
  void settle() { test::runQtFor(100ms); }
  // The paints during `duration` of doing nothing.
  std::size_t paintsWhileIdle(std::chrono::milliseconds duration = 200ms) {
    std::size_t before = canvas->paintCount();
    test::runQtFor(duration);
    return canvas->paintCount() - before;
  }

  test::WithQtApplication application;
  test::ManualMainLoop loop;
  Application app{loop};
  ArtworkLibrary artwork;
  ArtworkPictureSource pictures{artwork};
  ViewRenderer renderer{pictures};
  std::shared_ptr<ViewController> screen;
  Label* label = nullptr;
  std::unique_ptr<Canvas> canvas;
};

TEST_F(CanvasTest, AnUnchangedWindowIsNotRepainted) {
  EXPECT_EQ(paintsWhileIdle(), 0u);

  std::size_t before = canvas->paintCount();
  label->setText("Changed");
  EXPECT_TRUE(test::runQtUntil([&] { return canvas->paintCount() > before; }));
  std::size_t afterChange = canvas->paintCount();
  settle();
  EXPECT_LE(canvas->paintCount() - afterChange, 1u) << "one change, one repaint";
  EXPECT_EQ(paintsWhileIdle(), 0u);
}

TEST_F(CanvasTest, InputRepaints) {
  std::size_t before = canvas->paintCount();
  QPointF at(300, 500);
  QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(canvas.get(), &press);
  QCoreApplication::sendEvent(canvas.get(), &release);
  EXPECT_TRUE(test::runQtUntil([&] { return canvas->paintCount() > before; }));
  settle();
  EXPECT_EQ(paintsWhileIdle(), 0u);
}

// What moves with time repaints on every frame while it moves, and once more when it
// stops, so that its final state is shown.
TEST_F(CanvasTest, SpinnersAndAnimationsRepaintWhileTheyMove) {
  auto* spinner =
      screen->view()->add<ActivityIndicator>(ActivityIndicatorStyle::Gray, Point{100, 100});
  spinner->setHidesWhenStopped(false);
  settle();
  spinner->startAnimating();
  EXPECT_GE(paintsWhileIdle(), 5u);
  spinner->stopAnimating();
  settle();
  EXPECT_EQ(paintsWhileIdle(), 0u);

  // The manual clock stands still, so the animation stays halfway until it is moved on.
  Animation::animate(loop, 0.3, [&] { label->setAlpha(0.5); });
  loop.advance(150ms);
  EXPECT_GE(paintsWhileIdle(), 5u);
  loop.advance(200ms);
  std::size_t atEnd = canvas->paintCount();
  settle();
  EXPECT_GE(canvas->paintCount() - atEnd, 1u) << "the finished state is painted";
  EXPECT_EQ(paintsWhileIdle(), 0u);
}

}  // namespace
}  // namespace kavro

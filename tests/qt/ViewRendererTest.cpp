#include "qt/ViewRenderer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <chrono>

#include "qt/ArtworkLibrary.h"
#include "qt/ArtworkPictureSource.h"
#include "qt/QtTestApplication.h"
#include "support/ManualMainLoop.h"
#include "toolkit/Animation.h"
#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/Label.h"
#include "toolkit/ViewController.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;

// A known scene, rendered at 2x: pixels at chosen places must have the expected colours.
class ViewRendererTest : public ::testing::Test {
 protected:
  ViewRendererTest() {
    test::qtApplication();
    screen = std::make_shared<ViewController>(app);
    app.setRootViewController(screen);
    root = screen->view();
    root->setBackgroundColor(Color::white());
  }
  QColor pixelAt(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(x * 2), static_cast<int>(y * 2));
  }

  test::ManualMainLoop loop;
  Application app{loop};
  std::shared_ptr<ViewController> screen;
  View* root = nullptr;
  ArtworkLibrary artwork;
  ArtworkPictureSource pictures{artwork};
  ViewRenderer renderer{pictures, "WenQuanYi Micro Hei"};
};

TEST_F(ViewRendererTest, PaintsBackgroundsClipsHiddenViewsAndScrolledContent) {
  auto* red = root->add<View>(Rect(10, 10, 100, 100));
  red->setBackgroundColor(Color::rgb255(255, 0, 0));
  auto* blueChild = red->add<View>(Rect(50, 50, 100, 100));  // reaches past its parent
  blueChild->setBackgroundColor(Color::rgb255(0, 0, 255));
  auto* clipped = root->add<View>(Rect(10, 200, 100, 100));
  clipped->setClipsToBounds(true);
  clipped->setBackgroundColor(Color::rgb255(0, 255, 0));
  clipped->add<View>(Rect(50, 50, 100, 100))->setBackgroundColor(Color::rgb255(0, 0, 255));
  auto* hidden = root->add<View>(Rect(200, 10, 100, 100));
  hidden->setBackgroundColor(Color::black());
  hidden->setHidden(true);
  auto* scrolled = root->add<View>(Rect(200, 200, 100, 100));
  scrolled->setClipsToBounds(true);
  scrolled->setBoundsOrigin({0, 50});
  scrolled->add<View>(Rect(0, 50, 100, 20))->setBackgroundColor(Color::rgb255(255, 0, 255));
  auto* round = root->add<View>(Rect(10, 400, 100, 100));
  round->setCornerRadius(50);
  round->setBackgroundColor(Color::black());

  QImage image = renderer.renderWindow(app, 2, loop.now());
  ASSERT_EQ(image.size(), QSize(640, 1136));
  EXPECT_EQ(pixelAt(image, 20, 20), QColor(255, 0, 0));
  EXPECT_EQ(pixelAt(image, 140, 140), QColor(0, 0, 255));      // not clipped: drawn outside
  EXPECT_EQ(pixelAt(image, 140, 340), QColor(255, 255, 255));  // clipped away
  EXPECT_EQ(pixelAt(image, 100, 290), QColor(0, 0, 255));
  EXPECT_EQ(pixelAt(image, 250, 50), QColor(255, 255, 255));  // hidden view not drawn
  EXPECT_EQ(pixelAt(image, 250, 205), QColor(255, 0, 255));   // scrolled to the top
  EXPECT_EQ(pixelAt(image, 60, 450), QColor(0, 0, 0));
  EXPECT_EQ(pixelAt(image, 12, 402), QColor(255, 255, 255));  // outside the rounded corner
}

TEST_F(ViewRendererTest, AnimationsAreDrawnInBetweenAndAlertsOnTop) {
  auto* box = root->add<View>(Rect(0, 0, 320, 100));
  box->setBackgroundColor(Color::black());
  Animation::animate(loop, 0.3, [&] { box->setFrame(Rect(0, 300, 320, 100)); });
  loop.advance(150ms);
  QImage halfway = renderer.renderWindow(app, 2, loop.now());
  EXPECT_EQ(pixelAt(halfway, 160, 200), QColor(0, 0, 0));        // at y 150..250 now
  EXPECT_EQ(pixelAt(halfway, 160, 50), QColor(255, 255, 255));   // left its start
  EXPECT_EQ(pixelAt(halfway, 160, 350), QColor(255, 255, 255));  // not yet at its end

  app.showAlert({"連線錯誤", "無法連線至Server", {"確定"}, 0, {}});
  QImage withAlert = renderer.renderWindow(app, 2, loop.now());
  AlertLayout layout = renderer.layoutAlert(*app.shownAlert());
  QColor panel = pixelAt(withAlert, layout.panel.left() + 4, layout.panel.center().y());
  EXPECT_GT(panel.lightness(), 230);  // the light panel
  QColor dimmed = pixelAt(withAlert, 5, 560);
  EXPECT_LT(dimmed.lightness(), 230);  // the screen behind is dimmed
  ASSERT_EQ(layout.buttons.size(), 1u);
  EXPECT_TRUE(layout.panel.contains(layout.buttons[0]));
}

TEST_F(ViewRendererTest, NamedPicturesAndTextLeaveInk) {
  auto* label = root->add<Label>(Rect(10, 10, 300, 40));
  label->setText("期中考 Midterm");
  label->setFont(Font::boldSystem(24));
  QImage image = renderer.renderWindow(app, 2, loop.now());
  int dark = 0;
  for (int y = 20; y < 100; ++y) {
    for (int x = 20; x < 620; ++x) dark += image.pixelColor(x, y).lightness() < 100;
  }
  EXPECT_GT(dark, 200);  // the glyphs were drawn
}

// A button with a picture and a title shows them side by side, centred together, as on
// the phone; a picture larger than the button is shrunk into it.
TEST_F(ViewRendererTest, AButtonsPictureSitsLeftOfItsTitle) {
  auto* button = root->add<Button>(Rect(10, 10, 300, 30));
  button->setImage("imgAttpic.png");
  button->setTitle("顯示圖片");
  button->setTitleColor(Color::black());
  QImage image = renderer.renderWindow(app, 2, loop.now());
  // Columns (in device pixels) holding the picture's coloured ink and the title's black ink.
  int pictureRight = -1, titleLeft = -1, inkTop = 1000, inkBottom = -1;
  for (int x = 20; x < 620; ++x) {
    for (int y = 20; y < 80; ++y) {
      QColor c = image.pixelColor(x, y);
      bool black = c.lightness() < 60 && c.saturation() < 40;
      bool coloured = c.saturation() > 80 && c.lightness() < 200;
      if (coloured) pictureRight = std::max(pictureRight, x);
      if (black && titleLeft < 0) titleLeft = x;
      if (black || coloured) inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
    }
  }
  ASSERT_GE(pictureRight, 0);
  ASSERT_GE(titleLeft, 0);
  EXPECT_LT(pictureRight, titleLeft);  // no overlap: the picture ends before the title starts
  EXPECT_GE(inkTop, 20);               // within the button's 30 points (60 pixels)
  EXPECT_LT(inkBottom, 80);

  auto* small = root->add<Button>(Rect(10, 100, 20, 10));
  small->setImage("imgCheck2");
  QImage second = renderer.renderWindow(app, 2, loop.now());
  int outside = 0;
  for (int y = 180; y < 260; ++y) {
    for (int x = 0; x < 120; ++x) {
      bool inButton = x >= 20 && x < 60 && y >= 200 && y < 220;
      if (!inButton && second.pixelColor(x, y) != QColor(Qt::white)) ++outside;
    }
  }
  EXPECT_EQ(outside, 0);  // the picture stayed inside the 20 x 10 button
}

}  // namespace
}  // namespace kavro

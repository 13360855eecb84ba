#include "qt/ViewRenderer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <chrono>

#include "qt/ArtworkLibrary.h"
#include "qt/ArtworkPictureSource.h"
#include "qt/QtTestApplication.h"
#include "support/ManualMainLoop.h"
#include "toolkit/ActivityIndicator.h"
#include "toolkit/Animation.h"
#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"
#include "toolkit/TextField.h"
#include "toolkit/ViewController.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;

// A decoded picture of one colour.
ImagePtr solidPicture(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  auto image = std::make_shared<Image>();
  image->pixelWidth = width;
  image->pixelHeight = height;
  for (int i = 0; i < width * height; ++i) image->rgba.insert(image->rgba.end(), {r, g, b, 255});
  return image;
}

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
  ViewRenderer renderer{pictures};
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

// A decoded picture is converted for painting when first drawn, not on every frame; a
// different picture in its place is converted anew, even one the allocator put at the
// address of the picture before it.
TEST_F(ViewRendererTest, DecodedPicturesAreConvertedOnceEach) {
  auto* view = root->add<ImageView>(Rect(0, 0, 100, 100));
  ImagePtr red = solidPicture(4, 4, 255, 0, 0);
  view->setImage(red);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(pixelAt(renderer.renderWindow(app, 2, loop.now()), 50, 50), QColor(255, 0, 0));
  }
  EXPECT_EQ(renderer.pictureConversions(), 1u);

  view->setImage(solidPicture(4, 4, 0, 255, 0));
  EXPECT_EQ(pixelAt(renderer.renderWindow(app, 2, loop.now()), 50, 50), QColor(0, 255, 0));
  EXPECT_EQ(renderer.pictureConversions(), 2u);

  // The red picture goes; a blue one of the same size likely takes its memory.
  view->setImage(nullptr);
  red.reset();
  view->setImage(solidPicture(4, 4, 0, 0, 255));
  EXPECT_EQ(pixelAt(renderer.renderWindow(app, 2, loop.now()), 50, 50), QColor(0, 0, 255));
  EXPECT_EQ(renderer.pictureConversions(), 3u);
}

// The scene digest tells the canvas when to repaint: any change to what is drawn changes
// it, nothing else does, and what moves with time is reported as moving.
TEST_F(ViewRendererTest, TheSceneDigestChangesWithWhatIsDrawn) {
  auto* label = root->add<Label>(Rect(10, 10, 200, 20));
  label->setText("Before");
  auto* image = root->add<ImageView>(Rect(10, 40, 20, 20));
  image->setImage(solidPicture(2, 2, 1, 2, 3));
  auto* button = root->add<Button>(Rect(10, 70, 100, 30));
  button->setTitle("Send");
  auto* field = root->add<TextField>(Rect(10, 110, 100, 30));
  auto* child = root->add<View>(Rect(10, 150, 50, 50));

  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"a label's text", [&] { label->setText("After"); }},
      {"a label's colour", [&] { label->setTextColor(Color::rgb255(255, 0, 0)); }},
      {"a label's font", [&] { label->setFont(Font::boldSystem(17)); }},
      {"a frame", [&] { child->setFrame(Rect(11, 150, 50, 50)); }},
      {"alpha", [&] { label->setAlpha(0.5); }},
      {"a background", [&] { child->setBackgroundColor(Color::black()); }},
      {"a scroll position",
       [&] {
         root->setBoundsOrigin({0, 4});
       }},
      {"a new subview", [&] { child->add<View>(Rect(0, 0, 5, 5)); }},
      {"a decoded picture", [&] { image->setImage(solidPicture(2, 2, 1, 2, 3)); }},
      {"a named picture", [&] { image->setImageName("imgCheck2"); }},
      {"a button pressed", [&] { button->setHighlighted(true); }},
      {"a button's title", [&] { button->setTitle("Sent"); }},
      {"typed text", [&] { field->insertText("a"); }},
      {"hidden", [&] { button->setHidden(true); }},
      {"an alert",
       [&] {
         app.showAlert({"Title", "Message", {"OK"}, 0, {}});
       }},
      {"the alert closed", [&] { app.dismissAlert(0); }},
  };
  ViewRenderer::SceneState before = renderer.sceneState(app, loop.now());
  EXPECT_EQ(renderer.sceneState(app, loop.now()).digest, before.digest) << "nothing changed";
  EXPECT_FALSE(before.moving);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    ViewRenderer::SceneState after = renderer.sceneState(app, loop.now());
    EXPECT_NE(after.digest, before.digest);
    EXPECT_FALSE(after.moving);
    EXPECT_EQ(renderer.sceneState(app, loop.now()).digest, after.digest);
    before = after;
  }

  // Changes beneath a hidden view are not drawn, so they need no repaint.
  child->setHidden(true);
  before = renderer.sceneState(app, loop.now());
  child->subviews().front()->setBackgroundColor(Color::white());
  EXPECT_EQ(renderer.sceneState(app, loop.now()).digest, before.digest);
}

TEST_F(ViewRendererTest, AnimationsAndTurningSpinnersMove) {
  auto* spinner = root->add<ActivityIndicator>(ActivityIndicatorStyle::Gray, Point{100, 100});
  EXPECT_FALSE(renderer.sceneState(app, loop.now()).moving);
  spinner->startAnimating();
  EXPECT_TRUE(renderer.sceneState(app, loop.now()).moving);
  spinner->stopAnimating();
  EXPECT_FALSE(renderer.sceneState(app, loop.now()).moving);

  auto* box = root->add<View>(Rect(0, 0, 10, 10));
  Animation::animate(loop, 0.3, [&] { box->setAlpha(0.2); });
  EXPECT_TRUE(renderer.sceneState(app, loop.now()).moving);
  loop.advance(150ms);
  EXPECT_TRUE(renderer.sceneState(app, loop.now()).moving);
  loop.advance(200ms);
  EXPECT_FALSE(renderer.sceneState(app, loop.now()).moving);
}

}  // namespace
}  // namespace kavro

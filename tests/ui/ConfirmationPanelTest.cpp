/*
 * Tests ConfirmationPanel, a dimming layer the size of the screen that holds a pop-up with an
 * optional icon, a title, a message, and cancel and confirm buttons. A small screen places a
 * counting button under the layer, so taps sent through the window show what the layer blocks. The
 * tests cover the layout for each kind of content, reuse of one panel across contents, and three
 * shown states: hidden, layer only, and layer with pop-up.
 */
#include "ui/ConfirmationPanel.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/ToolkitFixture.h"
#include "toolkit/Window.h"

namespace kavro {
namespace {

// A screen with a button under the layer, as the screens that confirm before sending have.
class ConfirmingScreen : public ViewController {
 public:
  using ViewController::ViewController;
  // The panel is added after the button, so it lies in front of it.
  void viewDidLoad() override {
    below = view()->add<Button>(Rect(0, 500, 320, 44));
    below->setAction("sendButtonClicked:", [this] { ++sends; });
    panel = view()->addSubview(std::make_unique<ConfirmationPanel>());
    panel->on_confirm = [this] { ++confirms; };
    panel->on_cancel = [this] { ++cancels; };
  }
  Button* below = nullptr;
  ConfirmationPanel* panel = nullptr;
  int sends = 0, confirms = 0, cancels = 0;
};

class ConfirmationPanelTest : public ::testing::Test, protected test::ToolkitFixture {
 protected:
  // Showing the screen and running the loop until idle loads its view, so panel and below are set
  // before any test uses them.
  ConfirmationPanelTest() {
    screen = std::make_shared<ConfirmingScreen>(app);
    showInNavigation(screen);
    loop.runUntilIdle();
  }
  ConfirmationPanel& panel() { return *screen->panel; }
  // The bounds are converted to window coordinates, so app.tap hits the view's centre wherever the
  // view sits in the tree.
  Point centreOf(View* view) { return view->convertRectTo(view->bounds(), nullptr).center(); }

  std::shared_ptr<ConfirmingScreen> screen;
};

ConfirmationContent joinGroup() {
  ConfirmationContent content;
  content.iconName = "imgCheck1";
  content.title = "確定要加入嗎？";
  content.message = "萬事俱備，只欠東風";
  content.cancelTitle = "取消";
  content.confirmTitle = "確定";
  return content;
}

TEST_F(ConfirmationPanelTest, TheLayerCoversTheScreenAndThePanelShowsItsContent) {
  // The panel starts hidden, but it is already the full screen size and has its half-transparent
  // black background.
  EXPECT_TRUE(panel().isHidden());
  EXPECT_FALSE(panel().isPanelShown());
  EXPECT_EQ(panel().name(), "loadingBlackBackgroundView");
  EXPECT_EQ(panel().frame(), Rect({0, 0}, Window::kScreenSize));
  EXPECT_EQ(panel().backgroundColor(), Color::black(0.5));

  panel().show(joinGroup());
  // The pop-up is found by name from the screen's root view, which shows that it is inside the
  // screen's tree.
  View* popUp = screen->view()->viewNamed("popUpView");
  ASSERT_EQ(popUp, panel().panel());
  EXPECT_FALSE(panel().isHidden());
  EXPECT_FALSE(popUp->isHidden());
  EXPECT_EQ(panel().iconImageView()->imageName(), "imgCheck1");
  EXPECT_FALSE(panel().iconImageView()->isHidden());
  EXPECT_EQ(panel().titleLabel()->text(), "確定要加入嗎？");
  EXPECT_EQ(panel().messageLabel()->text(), "萬事俱備，只欠東風");
  EXPECT_EQ(screen->view()->viewNamed("popUpCancelButton"), panel().cancelButton());
  EXPECT_EQ(screen->view()->viewNamed("popUpConfirmButton"), panel().confirmButton());
  EXPECT_EQ(panel().cancelButton()->currentTitle(), "取消");
  EXPECT_EQ(panel().confirmButton()->currentTitle(), "確定");
  // Side by side, each half of the panel.
  EXPECT_EQ(panel().cancelButton()->frame().width(), ConfirmationPanel::kPanelSize.width / 2);
  // Confirm starts where cancel ends, at half the panel width.
  EXPECT_EQ(panel().confirmButton()->frame().x(), ConfirmationPanel::kPanelSize.width / 2);
}

TEST_F(ConfirmationPanelTest, ADecodedIconWinsAndAPanelWithoutCancelHasOneWideButton) {
  // A feedback icon that was downloaded, closed with one button.
  auto picture = std::make_shared<Image>();
  picture->pixelWidth = picture->pixelHeight = 64;
  ConfirmationContent sent;
  sent.iconName = "unused";
  // When content has both an image and a name, the image is shown and the view's image name is
  // cleared.
  sent.iconImage = picture;
  sent.title = "發送成功";
  sent.message = "老師知道你的學習狀況囉！";
  // No cancelTitle is set, so cancel is hidden and confirm spans the full width from x 0.
  sent.confirmTitle = "確定";
  panel().show(sent);
  EXPECT_EQ(panel().iconImageView()->image(), picture);
  EXPECT_EQ(panel().iconImageView()->imageName(), "");
  EXPECT_TRUE(panel().cancelButton()->isHidden());
  EXPECT_EQ(panel().confirmButton()->frame().x(), 0);
  EXPECT_EQ(panel().confirmButton()->frame().width(), ConfirmationPanel::kPanelSize.width);

  // The next content puts both back; without any icon the icon view goes.
  ConfirmationContent posting = joinGroup();
  posting.iconName.clear();
  // Showing new content brings cancel back and splits the buttons again. With an empty name and no
  // image, the icon view is hidden.
  panel().show(posting);
  EXPECT_EQ(panel().iconImageView()->image(), nullptr);
  EXPECT_TRUE(panel().iconImageView()->isHidden());
  EXPECT_FALSE(panel().cancelButton()->isHidden());
  EXPECT_EQ(panel().confirmButton()->frame().x(), ConfirmationPanel::kPanelSize.width / 2);
}

TEST_F(ConfirmationPanelTest, ButtonsOnlyReportAndTheLayerBlocksTheScreenUntilHidden) {
  panel().show(joinGroup());
  // The layer is shown and lies in front of the button, so the tap never reaches the button.
  app.tap(centreOf(screen->below));
  EXPECT_EQ(screen->sends, 0);  // under the layer

  // A button only runs its callback. The pop-up stays until the owner calls hidePanel or hide.
  app.tap(centreOf(panel().cancelButton()));
  EXPECT_EQ(screen->cancels, 1);
  EXPECT_TRUE(panel().isPanelShown());  // the owner decides what closes

  // Confirmed: the panel goes, the layer stays while the request runs.
  app.tap(centreOf(panel().confirmButton()));
  EXPECT_EQ(screen->confirms, 1);
  panel().hidePanel();
  EXPECT_FALSE(panel().isHidden());
  EXPECT_FALSE(panel().isPanelShown());
  app.tap(centreOf(screen->below));
  EXPECT_EQ(screen->sends, 0);

  // hide removes the layer as well, and from then on the button below gets taps.
  panel().hide();
  EXPECT_TRUE(panel().isHidden());
  app.tap(centreOf(screen->below));
  EXPECT_EQ(screen->sends, 1);

  // The layer alone, as while a reply that opens the panel is awaited.
  panel().showDimmingOnly();
  EXPECT_FALSE(panel().isHidden());
  EXPECT_FALSE(panel().isPanelShown());
  app.tap(centreOf(screen->below));
  EXPECT_EQ(screen->sends, 1);
}

}  // namespace
}  // namespace kavro

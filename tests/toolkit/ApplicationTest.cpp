/*
 * Tests the application object: localizer and text measurer reached even through references taken
 * before they were installed, alerts shown one at a time in order, text fields with keyboard
 * notices and a deciding delegate, the become-active order, links opened through the platform, and
 * animations whose model value is final at once. Each test starts with a navigation stack showing
 * one recording screen, and adds its controls to that screen's view, `root`.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/ToolkitFixture.h"
#include "toolkit/Animation.h"
#include "toolkit/Label.h"
#include "toolkit/TextField.h"
#include "toolkit/TextView.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;

class ApplicationTest : public ::testing::Test, protected test::ToolkitFixture {
 protected:
  void SetUp() override {
    auto first = screen("Screen");
    // The view is taken before the screen is moved into the navigation stack.
    root = first->view();
    showInNavigation(first);
  }
  View* root = nullptr;
};

// The texts of the application: the keys and the estimate until the shell installs its
// own, and references handed out before that reach what is installed later.
TEST_F(ApplicationTest, TextsComeFromWhatIsInstalledEvenThroughEarlierReferences) {
  struct Upper : Localizer {
    std::string localizedString(std::string_view key) const override {
      return key == "ok" ? "OK" : std::string(key);
    }
  } upper;
  // Always 123 by 45, so a result from this measurer cannot be mistaken for the estimate.
  struct Fixed : TextMeasurer {
    Size measure(std::string_view, const Font&, double, int, double) const override {
      return {123, 45};
    }
  } fixed;
  // These references are taken before anything is installed; the later checks show they forward to
  // whatever is installed when they are called.
  const Localizer& kept = app.localizer();
  const TextMeasurer& keptMeasurer = app.textMeasurer();
  // The plain estimate, expected both before anything is installed and after installing nullptr.
  const Size estimate = EstimatingTextMeasurer().measure("ok", Font::system(10), 0, 1, 0);
  EXPECT_EQ(app.tr("ok"), "ok");
  EXPECT_EQ(keptMeasurer.measure("ok", Font::system(10), 0, 1, 0), estimate);

  app.setLocalizer(&upper);
  app.setTextMeasurer(&fixed);
  EXPECT_EQ(app.tr("ok"), "OK");
  EXPECT_EQ(kept.localizedString("ok"), "OK");
  EXPECT_EQ(keptMeasurer.measure("ok", Font::system(10), 0, 1, 0), (Size{123, 45}));
  auto screen = this->screen("Shown");
  EXPECT_EQ(screen->tr("ok"), "OK");

  // A label measures with the measurer of the window it is in, the estimate while in none.
  auto label = std::make_unique<Label>(Rect(0, 0, 100, 20));
  label->setText("ok");
  label->setFont(Font::system(10));
  // A label in no window uses the estimate unless it is handed a measurer.
  EXPECT_EQ(label->sizeThatFits({100, 0}), estimate);
  EXPECT_EQ(label->sizeThatFits({100, 0}, fixed), (Size{123, 45}));
  Label* shown = app.window().addSubview(std::move(label));
  EXPECT_EQ(shown->sizeThatFits({100, 0}), (Size{123, 45}));

  // Installing nullptr brings back the keys as texts and the estimate, for old references as well.
  app.setLocalizer(nullptr);
  app.setTextMeasurer(nullptr);
  EXPECT_EQ(kept.localizedString("ok"), "ok");
  EXPECT_EQ(shown->sizeThatFits({100, 0}), estimate);
}

TEST_F(ApplicationTest, AlertsShowOneAtATimeInOrder) {
  std::vector<std::string> closed;
  // Each alert records "title:button" when closed; "third" has no callback, so it never shows up
  // in `closed`.
  auto alert = [&](std::string title, int tag) {
    AlertRequest a{title, "message", {"取消", "確定"}, tag, [&closed, title](int button) {
                     closed.push_back(title + ":" + std::to_string(button));
                   }};
    app.showAlert(a);
  };
  alert("first", 1);
  alert("second", 2);
  ASSERT_NE(app.shownAlert(), nullptr);
  EXPECT_EQ(app.shownAlert()->title, "first");
  EXPECT_EQ(app.alertCount(), 2u);
  // The alerts have two buttons, 0 and 1: index 2 is refused and "first" stays shown.
  EXPECT_FALSE(app.dismissAlert(2));  // no such button
  EXPECT_TRUE(app.dismissAlert(1));
  EXPECT_EQ(app.shownAlert()->title, "second");
  EXPECT_EQ(app.shownAlert()->tag, 2);
  // An owner may ask for another alert while its alert closes: it waits its turn.
  app.showAlert({"third", "", {"確定"}, 0, {}});
  EXPECT_TRUE(app.dismissAlert(0));
  EXPECT_EQ(app.shownAlert()->title, "third");
  EXPECT_TRUE(app.dismissAlert(0));
  EXPECT_EQ(app.shownAlert(), nullptr);
  // With no alert shown there is nothing to dismiss.
  EXPECT_FALSE(app.dismissAlert(0));
  EXPECT_EQ(closed, (std::vector<std::string>{"first:1", "second:0"}));
}

// Refuses any change whose replacement contains '!', and logs begin, end and return.
class RefusingDelegate : public TextFieldDelegate {
 public:
  bool textFieldShouldChangeCharacters(TextField&, TextRange,
                                       std::string_view replacement) override {
    return replacement.find('!') == std::string_view::npos;
  }
  void textFieldDidBeginEditing(TextField&) override { log.push_back("begin"); }
  void textFieldDidEndEditing(TextField&) override { log.push_back("end"); }
  bool textFieldShouldReturn(TextField&) override {
    log.push_back("return");
    return true;
  }
  std::vector<std::string> log;
};

TEST_F(ApplicationTest, EditingRaisesTheKeyboardAndTheDelegateDecidesEachChange) {
  auto* account = root->add<TextField>(Rect(20, 100, 280, 40));
  auto* password = root->add<TextField>(Rect(20, 150, 280, 40));
  RefusingDelegate delegate;
  account->setDelegate(&delegate);
  std::vector<Rect> shown;
  int hidden = 0;
  auto showSub = app.subscribeKeyboardWillShow([&](Rect frame) { shown.push_back(frame); });
  auto hideSub = app.subscribeKeyboardWillHide([&] { ++hidden; });

  app.tap({50, 120});
  EXPECT_TRUE(account->isFirstResponder());
  ASSERT_EQ(shown.size(), 1u);
  // The keyboard covers the bottom 216 points of a 568-point window: 568 − 216 = 352.
  EXPECT_EQ(shown[0], Rect(0, 352, 320, 216));
  EXPECT_TRUE(account->replaceAllText("ming@example.edu"));
  EXPECT_FALSE(account->insertText("!"));
  EXPECT_EQ(account->text(), "ming@example.edu");

  // Only `account` has the delegate, so its log holds its own begin and end.
  app.tap({50, 170});  // the next field takes over: no will-hide in between
  EXPECT_TRUE(password->isFirstResponder());
  EXPECT_EQ(hidden, 0);
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"begin", "end"}));

  // Resigning with no other field to take over sends the one will-hide and leaves no first
  // responder.
  password->resignFirstResponder();
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(app.firstResponder(), nullptr);

  account->becomeFirstResponder();
  account->pressReturn();
  EXPECT_EQ(delegate.log.back(), "return");
  // An input that goes away stops being the first responder.
  account->removeFromSuperview();
  EXPECT_EQ(app.firstResponder(), nullptr);
}

TEST_F(ApplicationTest, BecameActiveRunsTheDelegateBeforeTheListeners) {
  std::vector<std::string> order;
  app.on_did_become_active = [&] { order.push_back("delegate"); };
  // Listeners run in the order they subscribed; "gone" never runs because its subscription object
  // is destroyed at the end of its block.
  auto first = app.subscribeBecameActive([&] { order.push_back("screen 1"); });
  {
    auto gone = app.subscribeBecameActive([&] { order.push_back("gone"); });
  }
  auto second = app.subscribeBecameActive([&] { order.push_back("screen 2"); });
  app.didBecomeActive();
  EXPECT_EQ(order, (std::vector<std::string>{"delegate", "screen 1", "screen 2"}));
}

TEST_F(ApplicationTest, LinksOpenThroughThePlatform) {
  auto* text = root->add<TextView>(Rect(0, 0, 320, 200));
  text->setEditable(false);
  text->setDetectsLinks(true);
  text->setText("講義 https://class.example.edu/a.pdf, 或 www.example.org。");
  auto links = text->links();
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].url, "https://class.example.edu/a.pdf");
  EXPECT_EQ(links[1].url, "http://www.example.org");
  // Index 1 is the second link, so the normalised www address goes to the fixture's recording
  // opener.
  EXPECT_TRUE(text->activateLink(1));
  EXPECT_EQ(opener.opened, std::vector<std::string>{"http://www.example.org"});
  app.setIconBadgeNumber(3);
  EXPECT_EQ(app.iconBadgeNumber(), 3);
}

TEST_F(ApplicationTest, AnimationsSetFinalValuesAtOnceAndCompleteLater) {
  auto* panel = root->add<View>(Rect(0, 568, 320, 200));
  bool done = false;
  Animation::animate(
      loop, Animation::kMove, [&] { panel->setFrame(Rect(0, 368, 320, 200)); },
      [&](bool finished) { done = finished; });
  EXPECT_EQ(panel->frame().y(), 368);  // the model value is final at once
  // The drawn frame starts at the old y of 568; after 150 ms it is halfway: 568 + (368 − 568) ×
  // 0.5 = 468.
  EXPECT_EQ(panel->presentationFrame(loop.now()).y(), 568);
  loop.advance(150ms);
  EXPECT_NEAR(panel->presentationFrame(loop.now()).y(), 468, 1e-6);  // the shell draws in between
  EXPECT_FALSE(done);
  loop.advance(150ms);
  EXPECT_TRUE(done);
  EXPECT_EQ(panel->presentationFrame(loop.now()).y(), 368);
}

}  // namespace
}  // namespace kavro

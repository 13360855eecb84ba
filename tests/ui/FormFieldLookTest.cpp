/*
 * Checks the static FormFieldLook helpers that build and restyle parts of a form on a root view.
 * addField places a background image view and an inset text field under names derived from a role.
 * markField swaps that background between its normal and error images. readiness decides from the
 * required texts whether sending may happen, and showReadiness restyles the send button and makes
 * it accept or ignore taps. addWarningLabel adds an empty one-line label. The fixture puts one
 * send button on the first screen and counts the taps that reach it through the app.
 */
#include "ui/FormFieldLook.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ToolkitFixture.h"

namespace kavro {
namespace {

class FormFieldLookTest : public ::testing::Test, protected test::ToolkitFixture {
 protected:
  void SetUp() override {
    auto first = screen("Form");
    root = first->view();
    showInNavigation(first);
    send = root->add<Button>(Rect(30, 336, 260, 44));
    send->on_tap = [this] { ++sends; };
  }
  // Taps the button's centre after converting it to the space app.tap takes, so the tap goes
  // through the same hit testing a user's would.
  void tapSend() { app.tap(send->convertPointTo(send->bounds().center(), nullptr)); }
  View* root = nullptr;
  Button* send = nullptr;
  int sends = 0;
};

TEST_F(FormFieldLookTest, AFieldSitsInsideItsFrameUnderTheRolesNames) {
  // The role string is the prefix of both view names: "email" gives emailImageView and
  // emailTextField.
  FormFieldLook::Field email = FormFieldLook::addField(*root, Rect(30, 190, 260, 44), "email");
  EXPECT_EQ(root->viewNamed("emailImageView"), email.frame);
  EXPECT_EQ(root->viewNamed("emailTextField"), email.textField);
  EXPECT_EQ(email.frame->frame(), Rect(30, 190, 260, 44));
  // The text field is inset 10 points on each side of the frame: 30 + 10 = 40 and 260 - 2 × 10 =
  // 240.
  EXPECT_EQ(email.textField->frame(), Rect(40, 190, 240, 44));
  EXPECT_EQ(email.frame->imageName(), "imgBtn.png");
  EXPECT_EQ(email.textField->placeholderColor(), Color::gray(0.6));
  // The frame is drawn first, behind the text.
  const auto& children = root->subviews();
  ASSERT_GE(children.size(), 2u);
  // The frame must be the next-to-last child and the text field the last, so the text field draws
  // over the frame.
  EXPECT_EQ(children[children.size() - 2].get(), email.frame);
  EXPECT_EQ(children.back().get(), email.textField);
}

TEST_F(FormFieldLookTest, ARejectedFieldTurnsRedAndBack) {
  FormFieldLook::Field code = FormFieldLook::addField(*root, Rect(30, 190, 260, 44), "courseCode");
  // markField takes only the frame view; the text field is left as it is.
  FormFieldLook::markField(*code.frame, FormFieldLook::FieldMark::InError);
  EXPECT_EQ(code.frame->imageName(), "imgBtnR.png");
  FormFieldLook::markField(*code.frame, FormFieldLook::FieldMark::Normal);
  EXPECT_EQ(code.frame->imageName(), "imgBtn.png");
}

TEST_F(FormFieldLookTest, TheSendButtonWaitsForEveryRequiredText) {
  using Readiness = FormFieldLook::Readiness;
  struct Case {
    std::string first, second;
    // Only empty strings block sending. Whitespace such as " " and "  " counts as text and gives
    // Ready.
    Readiness expected;
  } cases[] = {
      {"", "", Readiness::NotReady},          {"a@b.tw", "", Readiness::NotReady},
      {"", "secret", Readiness::NotReady},    {" ", "  ", Readiness::Ready},
      {"a@b.tw", "secret", Readiness::Ready},
  };
  for (const Case& c : cases) {
    const Readiness readiness = FormFieldLook::readiness({c.first, c.second});
    EXPECT_EQ(readiness, c.expected) << '"' << c.first << "\" \"" << c.second << '"';
    // The button is restyled after every case, so each case also checks that moving back and forth
    // between the two looks works.
    FormFieldLook::showReadiness(*send, readiness);
    const bool ready = c.expected == Readiness::Ready;
    EXPECT_EQ(send->currentBackgroundImage(), ready ? "imgInput" : "imgInputG");
    EXPECT_EQ(send->currentTitleColor(), ready ? Color::white() : Color::gray(0.6));
    // Recording the count first makes each case check only its own tap: the count rises by 1 when
    // Ready and by 0 otherwise.
    const int before = sends;
    tapSend();
    EXPECT_EQ(sends, before + (ready ? 1 : 0));
  }
  // With no required texts at all, the form is Ready.
  EXPECT_EQ(FormFieldLook::readiness({}), Readiness::Ready);  // nothing required
}

TEST_F(FormFieldLookTest, TheWarningLabelIsOneEmptyLineUntilTheScreenWritesIt) {
  // The label holds no text until the screen writes it.
  Label* warning = FormFieldLook::addWarningLabel(*root, Rect(30, 296, 260, 20));
  EXPECT_EQ(root->viewNamed("warningLabel"), warning);
  EXPECT_EQ(warning->text(), "");
  EXPECT_EQ(warning->numberOfLines(), 1);
  EXPECT_EQ(warning->textColor(), FormFieldLook::kWarningColor);
}

}  // namespace
}  // namespace kavro

/*
 * Exercises the sign-in screen with a scripted HTTP client, an in-memory key-value file, and the
 * fixture's app and loop. The tests cover the form's first state and layout, and when the sign-in
 * button is enabled. They check the request sent, how each reply is stored or refused, and kept
 * sessions. The server-cycling button and the keep-login toggle are tested too. The screen is
 * built only by show(), so a test can seed the store before it appears.
 */
#include "account/LoginViewController.h"

#include <gtest/gtest.h>

#include "app/SessionKeys.h"
#include "service/Sha1.h"
#include "support/MemoryKeyValueFile.h"
#include "support/ScriptedHttpClient.h"
#include "support/ToolkitFixture.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;

// The fixture base is built before the members, so http and context below can use its loop and
// app. The file is declared before the store that reads it.
class LoginTest : public ::testing::Test, protected test::ToolkitFixture {
 protected:
  LoginTest() {
    configuration.defaultServer = {"https://main.example.edu", "Main"};
    configuration.primaryServer = {"https://a.example.edu", "A"};
    configuration.secondServer = {"https://b.example.edu", "B"};
    configuration.developmentServer = {"https://dev.example.edu", "Dev"};
    // Every successful sign-in pushes a recorded "Courses" screen and keeps it in `courses`.
    app.registerSegue("LoginSuccess", SegueKind::Push,
                      [this] { return courses = screen("Courses"); });
  }

  // Shows the sign-in screen as the first screen of the stack.
  void show() {
    login = std::make_shared<LoginViewController>(context, configuration);
    nav = showInNavigation(login);
    // Runs queued work so whatever the screen does on appearing has finished before a test looks.
    loop.runUntilIdle();
  }
  void fill(const std::string& account, const std::string& password) {
    login->accountTextField()->replaceAllText(account);
    login->passwordTextField()->replaceAllText(password);
  }
  void reply(const std::string& body) {
    // Answers the most recent request, then runs the loop so the screen's handling is done before
    // the checks.
    http.replyToLast(body);
    loop.runUntilIdle();
  }
  const Json& stored(std::string_view key) { return store.objectForKey(key); }

  test::MemoryKeyValueFile file;
  SessionStore store{file};
  test::ScriptedHttpClient http{loop};
  ScreenContext context{app, store, http, loop};
  AppConfiguration configuration;
  std::shared_ptr<LoginViewController> login;
  std::shared_ptr<NavigationController> nav;
  std::shared_ptr<test::RecordingScreen> courses;
};

TEST_F(LoginTest, TheFormSelectsTheDefaultServerAndKeepsTheLogin) {
  // Seeded before show(), so the form can fill the account field from it.
  store.setObject(sessionKeys::user_email, "ming@example.edu");
  show();
  // The stored server is the default one, although the button shows the primary server's name at
  // tag 0.
  EXPECT_EQ(stored(sessionKeys::serverURL), "https://main.example.edu");
  EXPECT_EQ(stored(sessionKeys::keepLogin).boolean(), true);
  EXPECT_EQ(SessionStore(file).objectForKey(sessionKeys::keepLogin).boolean(), true);  // flushed
  EXPECT_EQ(login->accountTextField()->text(), "ming@example.edu");
  EXPECT_EQ(login->changeServerButton()->tag(), 0);
  EXPECT_EQ(login->changeServerButton()->currentTitle(), "主機：A");
  EXPECT_TRUE(login->keepLoginButton()->isSelected());
  EXPECT_EQ(login->accountTextField()->placeholder(), "信箱");
  EXPECT_EQ(login->passwordTextField()->placeholder(), "密碼");
  EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::Default);
}

TEST_F(LoginTest, EachFieldSitsOnItsFramePicture) {
  show();
  struct Case {
    const char* frameName;
    const char* fieldName;
    Rect frame, field;
  } cases[] = {
      {"accountImageView", "accountTextField", Rect(30, 190, 260, 44), Rect(40, 190, 240, 44)},
      {"passwordImageView", "passwordTextField", Rect(30, 244, 260, 44), Rect(40, 244, 240, 44)},
  };
  for (const Case& c : cases) {
    auto* frame = login->view()->viewNamedAs<ImageView>(c.frameName);
    auto* field = login->view()->viewNamedAs<TextField>(c.fieldName);
    ASSERT_TRUE(frame && field) << c.fieldName;
    EXPECT_EQ(frame->frame(), c.frame) << c.frameName;
    EXPECT_EQ(frame->imageName(), "imgBtn.png") << c.frameName;
    EXPECT_EQ(field->frame(), c.field) << c.fieldName;
    EXPECT_EQ(field->placeholderColor(), Color::gray(0.6)) << c.fieldName;
  }
}

TEST_F(LoginTest, TheSignInButtonWaitsForBothFields) {
  show();
  struct Case {
    std::string account, password;
    bool ready;
  } cases[] = {{"", "", false},
               {"a@b.tw", "", false},
               {"", "secret", false},
               {"a@b.tw", "   ", true},
               {"a@b.tw", "secret", true}};
  for (const auto& c : cases) {
    fill(c.account, c.password);
    Button* send = login->sendButton();
    EXPECT_EQ(send->isUserInteractionEnabled(), c.ready) << c.account << "/" << c.password;
    EXPECT_EQ(send->currentBackgroundImage(), c.ready ? "imgInput" : "imgInputG");
    EXPECT_EQ(send->currentTitleColor(), c.ready ? Color::white() : Color::gray(0.6));
  }
}

TEST_F(LoginTest, ASuccessfulSignInStoresTheSessionAndOpensTheCourseList) {
  show();
  // The account holds a "+", and the password holds non-ASCII text, a space and "&", to show how
  // each travels.
  fill("ming+class@example.edu", "密碼 1&2");
  app.tap(login->sendButton()->convertPointTo(login->sendButton()->bounds().center(), nullptr));
  ASSERT_EQ(http.count(), 1u);
  const HttpRequest& request = http.lastRequest();
  EXPECT_EQ(request.url, "https://main.example.edu/index.php/app/login");
  // The account arrives at the service exactly as typed: its "+" is escaped.
  EXPECT_EQ(request.body, "email=ming%2Bclass@example.edu&password=" + sha1("密碼 1&2"));
  EXPECT_EQ(login->passwordTextField()->text(), "");  // emptied as soon as it is sent
  EXPECT_EQ(stored(sessionKeys::user_email), "ming+class@example.edu");
  // loginTime is the loop's clock at the moment of sending.
  EXPECT_EQ(stored(sessionKeys::loginTime).dateValue(), loop.now());

  reply(
      R"({"status":"OK","user_id":12,"user_name":"王小明","user_icon":"https://a/i.png","accessToken":"t0k"})");
  EXPECT_EQ(stored(sessionKeys::userID), Json(12));  // the number, as the reply carried it
  EXPECT_EQ(stored(sessionKeys::userName), "王小明");
  EXPECT_EQ(stored(sessionKeys::userEmail), "ming+class@example.edu");
  EXPECT_EQ(stored(sessionKeys::userIcon), "https://a/i.png");
  EXPECT_EQ(stored(sessionKeys::accessToken), "t0k");
  EXPECT_EQ(stored(sessionKeys::userStatus), "VALID");
  EXPECT_EQ(stored(sessionKeys::lastLoginServer), "https://main.example.edu");
  EXPECT_EQ(SessionStore(file).objectForKey(sessionKeys::accessToken), "t0k");
  EXPECT_EQ(login->accountTextField()->text(), "");
  EXPECT_EQ(login->accountImageView()->imageName(), "imgBtn.png");
  // The course list is checked only after the loop advances one second.
  loop.advance(1s);
  EXPECT_EQ(nav->topViewController(), courses.get());
}

TEST_F(LoginTest, EachRefusalHasItsAlertAndMarksTheFieldAtFault) {
  struct Case {
    std::string body, title, message;
    std::string accountFrame, passwordFrame;  // after the alert is closed
    // Picks the field expected to hold focus after the alert; null when no field should.
    TextField* (LoginViewController::*focused)() const;
  } cases[] = {
      {R"({"status":"PENDING user"})", "尚未完成認證", "請到信箱收取認證信件！", "imgBtn.png",
       "imgBtn.png", nullptr},
      {R"({"status":"Wrong Password"})", "密碼錯誤", "請重新輸入密碼", "imgBtn.png", "imgBtnR.png",
       &LoginViewController::passwordTextField},
      {R"({"status":"user not exist"})", "帳號不存在", "請重新輸入帳號密碼", "imgBtnR.png",
       "imgBtn.png", &LoginViewController::accountTextField},
      {R"({"status":"accessToken wrong"})", "登入失敗", "請聯絡系統管理者", "imgBtn.png",
       "imgBtn.png", nullptr},
      {"<html>502</html>", "登入失敗", "請聯絡系統管理者", "imgBtn.png", "imgBtn.png", nullptr},
  };
  show();
  // One screen serves every case; the endEditing and picture resets below make each case start
  // from the same state.
  for (const auto& c : cases) {
    fill("ming@example.edu", "secret");
    login->sendSignInToServer();
    reply(c.body);
    ASSERT_NE(app.shownAlert(), nullptr) << c.body;
    EXPECT_EQ(app.shownAlert()->title, c.title);
    EXPECT_EQ(app.shownAlert()->message, c.message);
    EXPECT_EQ(app.shownAlert()->buttons, std::vector<std::string>{"確定"});
    app.dismissAlert(0);
    EXPECT_EQ(login->accountImageView()->imageName(), c.accountFrame) << c.body;
    EXPECT_EQ(login->passwordImageView()->imageName(), c.passwordFrame) << c.body;
    if (c.focused) {
      EXPECT_TRUE(((*login).*(c.focused))()->isFirstResponder()) << c.body;
    }
    app.endEditing();
    login->accountImageView()->setImageName("imgBtn.png");
    login->passwordImageView()->setImageName("imgBtn.png");
    // No refusal stores a user id.
    EXPECT_FALSE(store.contains(sessionKeys::userID));
  }
}

TEST_F(LoginTest, EmptyFieldsAreRefusedBeforeAnythingIsSent) {
  show();
  fill("", "secret");
  // The account is checked first: with both fields filled only the password alert remains.
  login->sendSignInToServer();
  ASSERT_NE(app.shownAlert(), nullptr);
  EXPECT_EQ(app.shownAlert()->title, "帳號空白");
  EXPECT_EQ(app.shownAlert()->message, "請輸入帳號");
  EXPECT_TRUE(stored(sessionKeys::user_email) == "");  // stored even when empty
  app.dismissAlert(0);
  fill("ming@example.edu", "");
  login->sendSignInToServer();
  EXPECT_EQ(app.shownAlert()->title, "密碼空白");
  // Neither empty case sends a request, and loginTime stays unwritten.
  EXPECT_EQ(http.count(), 0u);
  EXPECT_FALSE(store.contains(sessionKeys::loginTime));
}

TEST_F(LoginTest, AConnectionFailureShowsTheSharedAlert) {
  show();
  fill("ming@example.edu", "secret");
  login->sendSignInToServer();
  http.fail(0);
  loop.runUntilIdle();
  ASSERT_NE(app.shownAlert(), nullptr);
  EXPECT_EQ(app.shownAlert()->title, "連線錯誤");
  // The password is emptied even when the transfer fails.
  EXPECT_EQ(login->passwordTextField()->text(), "");
  EXPECT_TRUE(store.contains(sessionKeys::loginTime));  // written before sending
}

// Matching serverURL and lastLoginServer, with a valid status, forward without the form.
TEST_F(LoginTest, AKeptSessionOnTheSameServerForwardsAtOnce) {
  store.setObject(sessionKeys::userID, "12");
  store.setObject(sessionKeys::userStatus, "VALID");
  store.setObject(sessionKeys::accessToken, "t0k");
  store.setObject(sessionKeys::serverURL, "https://b.example.edu");
  store.setObject(sessionKeys::lastLoginServer, "https://b.example.edu");
  show();
  loop.advance(1s);
  EXPECT_EQ(nav->topViewController(), courses.get());
  EXPECT_FALSE(store.contains(sessionKeys::keepLogin));  // not written when it forwards
  // Forwarding leaves the stored server alone instead of resetting it to the default.
  EXPECT_EQ(stored(sessionKeys::serverURL), "https://b.example.edu");
}

// The servers differ here, so the form is shown and the stored server becomes the default.
TEST_F(LoginTest, ASessionOnAnotherServerShowsTheForm) {
  store.setObject(sessionKeys::userID, "12");
  store.setObject(sessionKeys::userStatus, "VALID");
  store.setObject(sessionKeys::serverURL, "https://b.example.edu");
  store.setObject(sessionKeys::lastLoginServer, "https://a.example.edu");
  show();
  EXPECT_EQ(nav->topViewController(), login.get());
  EXPECT_EQ(stored(sessionKeys::serverURL), "https://main.example.edu");
}

// Starting from tag 0, presses go to Dev, then B, then back to A; A stores the primary server, not
// the default one stored at first.
TEST_F(LoginTest, TheServerButtonCyclesThroughThreeServers) {
  show();
  struct Step {
    int tag;
    std::string title, server;
  } steps[] = {{1, "主機：Dev", "https://dev.example.edu"},
               {2, "主機：B", "https://b.example.edu"},
               {0, "主機：A", "https://a.example.edu"},
               {1, "主機：Dev", "https://dev.example.edu"}};
  for (const auto& step : steps) {
    login->changeServerButton()->sendTap();
    EXPECT_EQ(login->changeServerButton()->tag(), step.tag);
    EXPECT_EQ(login->changeServerButton()->currentTitle(), step.title);
    EXPECT_EQ(stored(sessionKeys::serverURL), step.server);
    // Read through a fresh store, so each press is written to the file at once.
    EXPECT_EQ(SessionStore(file).objectForKey(sessionKeys::serverURL), step.server);
  }
}

TEST_F(LoginTest, KeepLoginTogglesAndEditingLiftsTheView) {
  show();
  login->keepLoginButton()->sendTap();
  EXPECT_EQ(stored(sessionKeys::keepLogin).boolean(), false);
  login->keepLoginButton()->sendTap();
  EXPECT_EQ(stored(sessionKeys::keepLogin).boolean(), true);

  login->accountTextField()->becomeFirstResponder();
  // Editing the account field lifts the whole view by 170 points; pressing return ends editing and
  // drops it back.
  EXPECT_EQ(login->view()->frame().y(), -170);
  login->accountTextField()->pressReturn();
  EXPECT_FALSE(login->accountTextField()->isFirstResponder());
  EXPECT_EQ(login->view()->frame().y(), 0);
}

}  // namespace
}  // namespace kavro

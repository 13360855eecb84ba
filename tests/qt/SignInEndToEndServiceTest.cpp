#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <string>
#include <vector>

#include "qt/AutomatedClientTest.h"

namespace kavro {
namespace {

// The first screens against the real demo service: `kavro --automation` with no server
// given starts the service in-process, and the student signs in with the demo account.
class SignInEndToEndTest : public test::AutomatedClientTest {
 protected:
  std::vector<std::string> texts(const Json& dump, std::string_view name) {
    std::vector<std::string> found;
    for (const Json& v : dump["views"].items()) {
      if (v["name"] == name && v["text"].isText()) found.push_back(*v["text"].text());
    }
    return found;
  }

  Json sessionFile() {
    QFile file(data.filePath("session.json"));
    if (!file.open(QIODevice::ReadOnly)) return Json();
    return JSONValue(file.readAll().toStdString());
  }
};

TEST_F(SignInEndToEndTest, RefusalsThenTheCourseListAndTheSessionKeptAcrossARestart) {
  launch();
  ASSERT_EQ(send("dump")["screen"], "LoginViewController");

  struct Refusal {
    const char* account;
    const char* password;
    const char* title;
  };
  for (const Refusal& r : {Refusal{"demo@kavro.test", "wrong", "密碼錯誤"},
                           Refusal{"nobody@kavro.test", "demo1234", "帳號不存在"},
                           Refusal{"pending@kavro.test", "demo1234", "尚未完成認證"}}) {
    ASSERT_EQ(send(std::string("type accountTextField ") + r.account)["ok"].boolean(), true);
    ASSERT_EQ(send(std::string("type passwordTextField ") + r.password)["ok"].boolean(), true);
    ASSERT_EQ(send("tap sendButton")["ok"].boolean(), true);
    ASSERT_EQ(send("waitfor 確定 20000")["ok"].boolean(), true) << r.account;
    EXPECT_EQ(send("alert")["alert"]["title"], r.title) << r.account;
    ASSERT_EQ(send("dismiss 0")["ok"].boolean(), true);
  }

  send("type accountTextField demo@kavro.test");
  send("type passwordTextField demo1234");
  send("tap sendButton");
  ASSERT_EQ(send("waitfor 計算機概論 20000")["ok"].boolean(), true);
  Json dump = send("dump");
  EXPECT_EQ(dump["screen"], "MasterViewController");
  EXPECT_TRUE(dump["alert"].isNull());  // the store lookup names this very version
  // The demo student's courses, by semester, the newest first.
  std::vector<std::string> courses = texts(dump, "courseNameLabel");
  EXPECT_NE(std::find(courses.begin(), courses.end(), "計算機概論"), courses.end());
  EXPECT_GE(courses.size(), 3u);

  // Semester headers with their course counts.
  bool sawCount = false;
  for (const Json& v : dump["views"].items()) {
    if (v["text"] == "113學年度第2學期") sawCount = true;
  }
  EXPECT_TRUE(sawCount);
  EXPECT_EQ(send("waitfor 4門課程 100")["ok"].boolean(), true);
  // Pull to refresh: the list is fetched again and still shows the courses.
  EXPECT_EQ(send("pull 60")["ok"].boolean(), true);
  EXPECT_EQ(send("wait 500")["ok"].boolean(), true);
  EXPECT_EQ(send("waitfor 計算機概論 20000")["ok"].boolean(), true);
  EXPECT_TRUE(send("alert")["alert"].isNull());

  Json values = sessionFile()["values"];
  EXPECT_EQ(values["user_email"]["json"], "demo@kavro.test");
  EXPECT_EQ(values["userName"]["json"], "陳小安");
  ASSERT_TRUE(values["accessToken"]["json"].isText());
  EXPECT_EQ(values["accessToken"]["json"].text()->size(), 40u);
  EXPECT_EQ(values["keepLogin"]["json"].boolean(), true);
  stop();
  EXPECT_EQ(client.exitCode(), 0);

  // Started again, the service comes back at the same address and the student is taken
  // past the sign-in form.
  launch();
  ASSERT_EQ(send("waitfor 計算機概論 20000")["ok"].boolean(), true);
  EXPECT_EQ(send("dump")["screen"], "MasterViewController");
}

TEST_F(SignInEndToEndTest, WithoutKeepLoginThreeHoursAwayEndOnTheSignInScreen) {
  launch();
  ASSERT_EQ(send("dump")["screen"], "LoginViewController");
  ASSERT_EQ(send("tap keepLoginButton")["ok"].boolean(), true);  // switched off
  send("type accountTextField demo@kavro.test");
  send("type passwordTextField demo1234");
  send("tap sendButton");
  ASSERT_EQ(send("waitfor 計算機概論 20000")["ok"].boolean(), true);
  EXPECT_EQ(sessionFile()["values"]["keepLogin"]["json"].boolean(), false);

  // Back within the three hours: still signed in.
  ASSERT_EQ(send("advance 3600")["ok"].boolean(), true);
  ASSERT_EQ(send("active")["ok"].boolean(), true);
  send("wait 200");
  EXPECT_EQ(send("dump")["screen"], "MasterViewController");

  // Past three hours since signing in: signed out, on the sign-in form.
  ASSERT_EQ(send("advance 7300")["ok"].boolean(), true);
  ASSERT_EQ(send("active")["ok"].boolean(), true);
  ASSERT_EQ(send("waitfor sendButton 5000")["ok"].boolean(), true);
  EXPECT_EQ(send("dump")["screen"], "LoginViewController");
  EXPECT_FALSE(sessionFile()["values"].contains("accessToken"));
}

}  // namespace
}  // namespace kavro

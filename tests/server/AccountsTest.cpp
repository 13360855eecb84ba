/*
 * Tests the account endpoints of the demo service through ServerFixture, which posts form bodies
 * and reads the status and fields of each JSON reply. Activation codes and password-reset letters,
 * which would otherwise be mailed, are fetched from the admin interface. The stored password is
 * read straight from the users table. Sign-in takes the SHA-1 digest of the password, while
 * registration and change_password take it as typed, so the login helper does the hashing for
 * every test.
 */
#include <gtest/gtest.h>

#include "server/Canvas.h"
#include "service/Base64.h"
#include "service/FormBody.h"
#include "tests/server/ServerFixture.h"

namespace kavro::server {
namespace {

class ServerAccounts : public ServerFixture {
 protected:
  // The email goes into the body unescaped, so callers pass only addresses with no form-reserved
  // characters. The password is sent as its SHA-1 digest, the form the login endpoint compares.
  HttpReply login(const std::string& email, const std::string& password) {
    return post("login", "email=" + email + "&password=" + sha1(password));
  }
};

TEST_F(ServerAccounts, RegistrationActivationAndSignInShareOneToken) {
  // The body is raw form text, so the "+" in the password decodes to a space and the account's
  // password becomes "秘密 1", which is what every later sign-in sends.
  HttpReply registered =
      post("register", "email=mei@kavro.test&password=秘密+1&last_name=吳&first_name=美美");
  ASSERT_EQ(registered.status(), "OK");
  ASSERT_TRUE(registered["user_id"].isText());
  std::string id = *registered["user_id"].text();
  EXPECT_EQ(login("mei@kavro.test", "秘密 1").status(), "PENDING user");  // "+" was a space

  // No mail server: the code is in the admin interface.
  HttpReply codes = admin("codes");
  // If several letters match, the last one wins. If none matches, the code stays empty and the
  // six-character check below fails.
  std::string code;
  for (const Json& letter : codes["codes"].items()) {
    if (letter["email"] == "mei@kavro.test") code = *letter["code"].text();
  }
  ASSERT_EQ(code.size(), 6u);
  // Appending a digit makes a seven-character code that cannot match the six-character one.
  EXPECT_EQ(post("activate", "user_id=" + id + "&code=" + code + "0").status(), "wrong code");
  EXPECT_EQ(post("activate", "user_id=" + id + "&code=" + code).status(), "OK");

  // The client forms the token after activation; the service accepts it and issues the
  // same one at sign-in.
  std::string token = sha1(id + "_QMZRT");
  EXPECT_EQ(post("courses", "user_id=" + id + "&accessToken=" + token + "&version=1").status(),
            "OK");
  HttpReply signedIn = login("mei@kavro.test", "秘密 1");
  ASSERT_EQ(signedIn.status(), "OK");
  EXPECT_EQ(signedIn["accessToken"], token);
  EXPECT_EQ(signedIn["user_id"], id);
  EXPECT_EQ(signedIn["user_name"], "吳美美");
  EXPECT_EQ(signedIn["user_icon"], server_->baseURL() + "/public/app/default.png");

  // Stored salted and hashed, never as typed or as the digest the client sends.
  std::string stored = read([&](Connection& c) {
    return *c.textValue("SELECT password_hash FROM users WHERE email = 'mei@kavro.test'");
  });
  EXPECT_TRUE(stored.starts_with("pbkdf2-sha256$"));
  EXPECT_EQ(stored.find(sha1("秘密 1")), std::string::npos);
  EXPECT_EQ(stored.find("秘密"), std::string::npos);
}

TEST_F(ServerAccounts, AvatarUploadIsServedAndReplacedUnderANewName) {
  std::string demo = session("demo@kavro.test");
  // A picture whose Base64 text has "+" characters, which the client sends as %2B.
  std::string picture;
  std::string base64;
  // Starts at shade 0 and changes the red channel until the PNG's Base64 text contains a "+". The
  // last picture and its text are kept for both uploads.
  for (int shade = 0; base64.find('+') == std::string::npos; ++shade) {
    picture = Canvas(20, 20, Rgba{static_cast<std::uint8_t>(shade), 250, 62, 255}).png();
    base64 = Base64::encode(picture);
  }
  // formatBody escapes the Base64 text, so its "+" arrives as %2B and survives form decoding.
  HttpReply first = post("changeUserProfileIcon",
                         demo + "&" + formatBody("image=%@", {base64}) + "&image_type=png");
  ASSERT_EQ(first.status(), "OK");
  std::string url = *first["profileicon_url"].text();
  ASSERT_TRUE(url.starts_with(server_->baseURL() + "/public/avatars/"));
  // Strips the base URL so the fixture's get() can fetch the path.
  std::string path = url.substr(server_->baseURL().size());
  EXPECT_EQ(get(path).body, picture);

  // A client that forgets to escape "+" has it read as a space; the service turns it back.
  HttpReply second = post("changeUserProfileIcon", demo + "&image=" + base64 + "&image_type=png");
  ASSERT_EQ(second.status(), "OK");
  std::string secondPath = second["profileicon_url"].text()->substr(server_->baseURL().size());
  EXPECT_NE(secondPath, path);  // the client caches pictures by file name
  EXPECT_EQ(get(secondPath).body, picture);
  EXPECT_EQ(get(path).http, 404);  // the replaced picture is gone
  EXPECT_EQ(login("demo@kavro.test", "demo1234")["user_icon"], server_->baseURL() + secondPath);

  HttpReply removed = post("removeUserProfileIcon", demo);
  ASSERT_EQ(removed.status(), "OK");
  EXPECT_TRUE(removed["profileicon_url"].isNull());
  EXPECT_EQ(get(secondPath).http, 404);
  EXPECT_EQ(login("demo@kavro.test", "demo1234")["user_icon"],
            server_->baseURL() + "/public/app/default.png");
}

TEST_F(ServerAccounts, NameAndPasswordChanges) {
  std::string lin = session("lin@kavro.test");
  // The name is split in two here, but sign-in reports it joined, last name first.
  ASSERT_EQ(post("change_user_name", lin + "&last_name=林&first_name=小君").status(), "OK");
  HttpReply name = post("user_name", lin);
  EXPECT_EQ(name["last_name"], "林");
  EXPECT_EQ(name["first_name"], "小君");
  EXPECT_EQ(login("lin@kavro.test", "demo1234")["user_name"], "林小君");

  // Passwords arrive as typed here, and as their digest at sign-in.
  ASSERT_EQ(post("change_password",
                 lin + "&password=demo1234&new_password=R%26D+2025&new_password_again=R%26D+2025")
                .status(),
            "OK");
  EXPECT_EQ(login("lin@kavro.test", "demo1234").status(), "Wrong Password");
  EXPECT_EQ(login("lin@kavro.test", "R&D 2025").status(), "OK");
}

TEST_F(ServerAccounts, PasswordResetLetterLeadsToANewPassword) {
  // The reset letter is recorded rather than mailed, and admin("resets") lists it.
  ASSERT_EQ(post("forgot_password", "email=lin@kavro.test").status(), "OK");
  HttpReply letters = admin("resets");
  ASSERT_EQ(letters["resets"].size(), 1u);
  const Json& letter = letters["resets"][0];
  EXPECT_EQ(letter["email"], "lin@kavro.test");
  std::string token = *letter["code"].text();
  EXPECT_NE(letter["message"].textOr("").find("/index.php/app/reset_password?token=" + token),
            std::string::npos);

  // A valid token shows the form with a password field.
  EXPECT_NE(get("/index.php/app/reset_password?token=" + token).body.find("name=\"password\""),
            std::string::npos);
  // password_again is left open so each post appends its own confirmation.
  std::string form = "token=" + token + "&password=new-pass&password_again=";
  EXPECT_NE(post("reset_password", form + "other").body.find("兩次輸入的密碼不同"),
            std::string::npos);
  // The mismatched post did not change the password.
  EXPECT_EQ(login("lin@kavro.test", "new-pass").status(), "Wrong Password");
  EXPECT_NE(post("reset_password", form + "new-pass").body.find("密碼已更新"), std::string::npos);
  EXPECT_EQ(login("lin@kavro.test", "new-pass").status(), "OK");
  EXPECT_EQ(login("lin@kavro.test", "demo1234").status(), "Wrong Password");

  // The link is good once.
  EXPECT_NE(get("/index.php/app/reset_password?token=" + token).body.find("已失效"),
            std::string::npos);
  EXPECT_NE(post("reset_password", form + "new-pass").body.find("已失效"), std::string::npos);
  // An unknown token gets the same expired page as a used one.
  EXPECT_NE(get("/index.php/app/reset_password?token=guess").body.find("已失效"),
            std::string::npos);
}

}  // namespace
}  // namespace kavro::server

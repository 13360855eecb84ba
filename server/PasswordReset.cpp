/*
 * Serves the password-reset pages. page shows the form when userFor finds the token usable. apply
 * checks the two passwords, hashes the new one and, if the token is still usable, stores the hash
 * and marks the token used. Both reply through htmlPage, and the token reaches the form's hidden
 * field through escapeHtml.
 */
#include "server/PasswordReset.h"

#include "server/Clock.h"
#include "server/Secrets.h"

namespace kavro::server {

namespace {

// Escapes the characters that could close the double-quoted attribute or open markup, since the
// token comes straight from the query string.
std::string escapeHtml(const std::string& text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(ch);
    }
  }
  return out;
}

std::string htmlPage(const std::string& body) {
  return "<!DOCTYPE html><html lang=\"zh-Hant\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width\"><title>Kavro 密碼重設</title>"
         "</head><body style=\"font-family:sans-serif;max-width:24em;margin:2em auto\">"
         "<h1>Kavro 密碼重設</h1>" +
         body + "</body></html>";
}

}  // namespace

std::optional<std::int64_t> PasswordReset::userFor(Connection& c, const std::string& token) const {
  // An empty token is refused without a query. A token is usable only as an unused reset row
  // created no more than kValidHours ago; the cutoff is now minus 24 * 3600 = 86400 seconds.
  if (token.empty()) return std::nullopt;
  return c.integerValue(
      "SELECT user_id FROM mail_log WHERE kind = 'reset' AND code = ? AND used_at IS NULL AND "
      "created_at >= ?",
      token, Clock::textFromNow(-kValidHours * 3600));
}

std::string PasswordReset::page(const std::string& token) const {
  bool usable =
      context_.database.read([&](Connection& c) { return userFor(c, token).has_value(); });
  if (!usable) return htmlPage("<p>這個連結已失效，請在 App 中重新申請密碼重設。</p>");
  return htmlPage(
      "<form method=\"post\" action=\"/index.php/app/reset_password\">"
      "<input type=\"hidden\" name=\"token\" value=\"" +
      escapeHtml(token) +
      "\"><p><label>新密碼<br><input type=\"password\" name=\"password\"></label></p>"
      "<p><label>確認密碼<br><input type=\"password\" name=\"password_again\"></label></p>"
      "<p><button type=\"submit\">設定新密碼</button></p></form>");
}

std::string PasswordReset::apply(const Form& form) const {
  std::string token = form.text("token");
  std::string password = form.text("password");
  // Checked before the database is touched: an empty password, a mismatched pair or a password
  // over 1024 bytes all get the same page.
  if (password.empty() || password != form.text("password_again") || password.size() > 1024) {
    return htmlPage("<p>兩次輸入的密碼不同或是空白，請返回重新輸入。</p>");
  }
  std::string hash = Secrets::hashPassword(Secrets::clientDigest(password));
  bool done = context_.database.write([&](Connection& c) {
    // The token is looked up again inside the write, since it may have expired or been used after
    // the form was shown; a failed lookup changes nothing.
    auto userId = userFor(c, token);
    if (!userId) return false;
    c.run("UPDATE users SET password_hash = ? WHERE id = ?", hash, *userId);
    // Every reset row with this code is marked used, so the same link cannot set a password twice.
    c.run("UPDATE mail_log SET used_at = ? WHERE kind = 'reset' AND code = ?", Clock::nowText(),
          token);
    return true;
  });
  if (!done) return htmlPage("<p>這個連結已失效，請在 App 中重新申請密碼重設。</p>");
  return htmlPage("<p>密碼已更新，請回到 App 以新密碼登入。</p>");
}

}  // namespace kavro::server

/*
 * Serves the account routes. Each handler reads its form fields, checks them, then works on the
 * users, mail_log and push_keys tables through read or write transactions on the shared database,
 * and answers with a status reply plus any extra fields. Handlers that act for a signed-in user
 * first pass the form to authorization_ and return its refusal reply unchanged when the caller is
 * not admitted. Password hashing and avatar file writes happen outside the transactions. The file
 * of a replaced avatar is removed only after the new path is stored.
 */
#include "server/Accounts.h"

#include <regex>

#include "server/Clock.h"
#include "server/Log.h"
#include "server/People.h"
#include "server/Reply.h"
#include "server/Secrets.h"
#include "service/Base64.h"

namespace kavro::server {

namespace {

// The leading bytes of a decoded avatar are compared with these two prefixes to choose the file
// extension; a picture that matches neither is refused.
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";
constexpr std::string_view kJpegSignature = "\xff\xd8\xff";

// Lower-cases ASCII letters only; every other byte, including each byte of a multi-byte UTF-8
// sequence, is copied unchanged.
std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

}  // namespace

// Each lambda holds this, so the Accounts object must outlive the router.
void Accounts::addTo(Router& router) {
  router.add("login", [this](const Call& c) { return login(c); });
  router.add("register", [this](const Call& c) { return registerAccount(c); });
  router.add("activate", [this](const Call& c) { return activate(c); });
  router.add("forgot_password", [this](const Call& c) { return forgotPassword(c); });
  router.add("user_name", [this](const Call& c) { return userName(c); });
  router.add("change_user_name", [this](const Call& c) { return changeUserName(c); });
  router.add("change_password", [this](const Call& c) { return changePassword(c); });
  router.add("changeUserProfileIcon", [this](const Call& c) { return changeUserProfileIcon(c); });
  router.add("removeUserProfileIcon", [this](const Call& c) { return removeUserProfileIcon(c); });
  router.add("addRegisterGCMKey", [this](const Call& c) { return addRegisterGCMKey(c); });
  router.add("deleteRegisterGCMKey", [this](const Call& c) { return deleteRegisterGCMKey(c); });
}

bool Accounts::isEmailAddress(std::string_view text) {
  // The length check comes first, so the regular expression never runs on overlong input.
  if (text.size() > kMaxEmail) return false;
  static const std::regex kRule(R"(.+@([A-Za-z0-9-]+\.)+[A-Za-z]{2}[A-Za-z]*)");
  return std::regex_match(text.begin(), text.end(), kRule);
}

Json Accounts::login(const Call& call) {
  std::string email = call.form.text("email");
  std::string digest = lowerCase(call.form.text("password"));
  struct Account {
    std::int64_t id;
    std::string hash, status;
  };
  auto account = context_.database.read([&](Connection& c) -> std::optional<Account> {
    auto row = c.query("SELECT id, password_hash, status FROM users WHERE email = ?");
    row.with(email);
    if (!row.step()) return std::nullopt;
    return Account{row.integer(0), row.text(1), row.text(2)};
  });
  // The checks run in this order, so an unknown address, a wrong password and an account that is
  // not yet activated each get their own status. A PENDING account with the right password gets
  // kPendingUser.
  if (!account) return statusReply(status::kUserNotExist);
  if (!Secrets::verifyPassword(account->hash, digest)) return statusReply(status::kWrongPassword);
  if (account->status != "VALID") return statusReply(status::kPendingUser);
  auto person = context_.database.read([&](Connection& c) { return Person::load(c, account->id); });
  if (!person) return statusReply(status::kUserNotExist);
  Json reply = statusReply(status::kOK);
  reply.set("user_id", idText(person->id));
  reply.set("user_name", person->fullName());
  // A stored icon path becomes a full URL; when call.url gives no value, the default avatar URL is
  // sent instead.
  reply.set("user_icon", call.url(person->profileIcon).value_or(defaultAvatarUrl(call)));
  reply.set("accessToken", Secrets::accessToken(person->id, context_.settings.activationSalt));
  return reply;
}

Json Accounts::registerAccount(const Call& call) {
  std::string email = call.form.text("email");
  std::string password = call.form.text("password");
  std::string lastName = call.form.text("last_name");
  std::string firstName = call.form.text("first_name");
  if (!isEmailAddress(email)) return statusReply(status::kNotEmailFormat);
  if (password.empty() || lastName.empty() || firstName.empty()) {
    return statusReply(status::kMissingFields);
  }
  if (password.size() > kMaxPassword || lastName.size() > kMaxName || firstName.size() > kMaxName) {
    return statusReply(status::kTooLong);
  }
  // Hash before taking the writer: it is the slow part.
  std::string hash = Secrets::hashPassword(Secrets::clientDigest(password));
  // The six digits are drawn before the transaction and stored both as the account's activation
  // code and in the mail_log row.
  std::string code = Secrets::randomDigits(6);
  auto userId = context_.database.write([&](Connection& c) -> std::optional<std::int64_t> {
    // The existence check and both inserts share one write transaction. An address that is already
    // present returns nullopt, which becomes kAlreadyExistMail, and no rows are added.
    if (c.integerValue("SELECT id FROM users WHERE email = ?", email)) return std::nullopt;
    std::string now = Clock::nowText();
    c.run(
        "INSERT INTO users (email, password_hash, last_name, first_name, status, "
        "activation_code, created_at) VALUES (?, ?, ?, ?, 'PENDING', ?, ?)",
        email, hash, lastName, firstName, code, now);
    std::int64_t id = c.lastInsertId();
    c.run(
        "INSERT INTO mail_log (kind, user_id, email, code, message, created_at) "
        "VALUES ('activation', ?, ?, ?, ?, ?)",
        id, email, code, "Kavro 帳號認證碼：" + code, now);
    return id;
  });
  if (!userId) return statusReply(status::kAlreadyExistMail);
  // There is no mail server, so the code reaches the user only through this log line and the
  // mail_log row that the admin "codes" command lists.
  Log::info("activation code for " + email + " (user " + std::to_string(*userId) + "): " + code);
  Json reply = statusReply(status::kOK);
  reply.set("user_id", idText(*userId));
  return reply;
}

Json Accounts::activate(const Call& call) {
  // A user_id that is not an identifier gets kUserNotExist, the same status as an id with no row.
  auto userId = call.form.identifier("user_id");
  std::string code = call.form.text("code");
  if (!userId) return statusReply(status::kUserNotExist);
  return context_.database.write([&](Connection& c) {
    auto stored = c.query("SELECT activation_code FROM users WHERE id = ?");
    stored.with(*userId);
    if (!stored.step()) return statusReply(status::kUserNotExist);
    auto expected = stored.optionalText(0);
    // A stored NULL code or an empty submitted code never matches, so an empty form cannot
    // activate an account whose code is missing.
    if (!expected || code.empty() || *expected != code) return statusReply(status::kWrongCode);
    // Setting the status and marking the account's unused activation letters as used happen in the
    // same transaction.
    c.run("UPDATE users SET status = 'VALID' WHERE id = ?", *userId);
    c.run(
        "UPDATE mail_log SET used_at = ? WHERE kind = 'activation' AND user_id = ? AND "
        "used_at IS NULL",
        Clock::nowText(), *userId);
    return statusReply(status::kOK);
  });
}

Json Accounts::forgotPassword(const Call& call) {
  std::string email = call.form.text("email");
  // The token and link are built before the lookup, so an unknown address still costs a random
  // draw but stores nothing.
  std::string token = Secrets::randomHex(16);
  std::string link = call.url("/index.php/app/reset_password?token=" + token);
  std::string message = "Kavro 密碼重設：請於 24 小時內開啟 " + link + " 設定新密碼。";
  auto found = context_.database.write([&](Connection& c) {
    // The token goes into mail_log's code column. Only a known address gets a row; any other
    // address gets kNotFound.
    auto userId = c.integerValue("SELECT id FROM users WHERE email = ?", email);
    if (!userId) return false;
    c.run(
        "INSERT INTO mail_log (kind, user_id, email, code, message, created_at) "
        "VALUES ('reset', ?, ?, ?, ?, ?)",
        *userId, email, token, message, Clock::nowText());
    return true;
  });
  if (!found) return statusReply(status::kNotFound);
  // The whole letter, link included, is written to the log; the admin "resets" command lists the
  // same rows.
  Log::info("password reset letter to " + email + ": " + message);
  return statusReply(status::kOK);
}

Json Accounts::userName(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto person =
      context_.database.read([&](Connection& c) { return Person::load(c, caller.userId); });
  if (!person) return statusReply(status::kUserNotExist);
  Json reply = statusReply(status::kOK);
  reply.set("last_name", person->lastName);
  reply.set("first_name", person->firstName);
  return reply;
}

Json Accounts::changeUserName(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  std::string lastName = call.form.text("last_name");
  std::string firstName = call.form.text("first_name");
  if (lastName.empty() || firstName.empty()) return statusReply(status::kMissingFields);
  if (lastName.size() > kMaxName || firstName.size() > kMaxName) {
    return statusReply(status::kTooLong);
  }
  context_.database.write([&](Connection& c) {
    c.run("UPDATE users SET last_name = ?, first_name = ? WHERE id = ?", lastName, firstName,
          caller.userId);
  });
  return statusReply(status::kOK);
}

Json Accounts::changePassword(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  std::string old = call.form.text("password");
  std::string fresh = call.form.text("new_password");
  std::string again = call.form.text("new_password_again");
  // The checks run in this order: mismatch, then empty, then length. Two empty new passwords give
  // kMissingFields, and two different ones give kNewPasswordInconsistent whatever their length.
  if (fresh != again) return statusReply(status::kNewPasswordInconsistent);
  if (fresh.empty()) return statusReply(status::kMissingFields);
  if (fresh.size() > kMaxPassword) return statusReply(status::kTooLong);
  auto stored = context_.database.read([&](Connection& c) {
    return c.textValue("SELECT password_hash FROM users WHERE id = ?", caller.userId);
  });
  // A user with no stored hash gets the same answer as a wrong old password.
  if (!stored || !Secrets::verifyPassword(*stored, Secrets::clientDigest(old))) {
    return statusReply(status::kOldPasswordWrong);
  }
  std::string hash = Secrets::hashPassword(Secrets::clientDigest(fresh));
  context_.database.write([&](Connection& c) {
    c.run("UPDATE users SET password_hash = ? WHERE id = ?", hash, caller.userId);
  });
  return statusReply(status::kOK);
}

Json Accounts::changeUserProfileIcon(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  // The client writes "+" as %2B; a client that does not would have its "+" read as
  // spaces, which Base64 never contains, so they are turned back.
  std::string text = call.form.text("image");
  for (char& ch : text) {
    if (ch == ' ') ch = '+';
  }
  auto bytes = Base64::decode(text);
  // A failed decode and an empty result both count as an invalid image. The size limit applies to
  // the decoded bytes, so the Base64 text may be about a third larger.
  if (!bytes || bytes->empty()) return statusReply(status::kInvalidImage);
  if (bytes->size() > kMaxAvatarBytes) return statusReply(status::kTooLong);
  std::string extension;
  if (bytes->starts_with(kPngSignature)) {
    extension = ".png";
  } else if (bytes->starts_with(kJpegSignature)) {
    extension = ".jpg";
  } else {
    return statusReply(status::kInvalidImage);
  }
  // A new name for every upload: the client caches pictures by file name.
  std::string path =
      "/public/avatars/" + std::to_string(caller.userId) + "-" + Secrets::randomHex(6) + extension;
  // The file is written before the database is touched, so if writing fails the old icon stays in
  // place and nothing changes.
  if (!context_.media.write(path, *bytes)) return statusReply(status::kServerError);
  // Reading the old path and storing the new one in one transaction yields exactly the path this
  // update replaced.
  auto previous = context_.database.write([&](Connection& c) {
    auto old = c.textValue("SELECT profile_icon FROM users WHERE id = ?", caller.userId);
    c.run("UPDATE users SET profile_icon = ? WHERE id = ?", path, caller.userId);
    return old;
  });
  // The old file is removed only when it lies under the avatar folder, and only after the new path
  // is stored; any other stored value is left alone.
  if (previous && previous->starts_with("/public/avatars/")) context_.media.remove(*previous);
  Json reply = statusReply(status::kOK);
  reply.set("profileicon_url", call.url(path));
  return reply;
}

Json Accounts::removeUserProfileIcon(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto previous = context_.database.write([&](Connection& c) {
    auto old = c.textValue("SELECT profile_icon FROM users WHERE id = ?", caller.userId);
    // The same swap as in changeUserProfileIcon, but storing NULL, so login falls back to the
    // default avatar URL.
    c.run("UPDATE users SET profile_icon = NULL WHERE id = ?", caller.userId);
    return old;
  });
  if (previous && previous->starts_with("/public/avatars/")) context_.media.remove(*previous);
  Json reply = statusReply(status::kOK);
  reply.set("profileicon_url", Json::null());
  return reply;
}

Json Accounts::addRegisterGCMKey(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  std::string key = call.form.text("register_key");
  // The literal text "(null)" is treated the same as an empty key.
  if (key.empty() || key == "(null)") return statusReply(status::kMissingFields);
  if (key.size() > 4096) return statusReply(status::kTooLong);
  std::string device = call.form.text("device");
  std::string autoDestroy = call.form.text("auto_destroy");
  context_.database.write([&](Connection& c) {
    // The upsert on (user_id, register_key) means that registering the same key again updates
    // device, auto_destroy and updated_at instead of adding a second row.
    c.run(
        "INSERT INTO push_keys (user_id, register_key, device, auto_destroy, updated_at) "
        "VALUES (?, ?, ?, ?, ?) ON CONFLICT (user_id, register_key) DO UPDATE SET "
        "device = excluded.device, auto_destroy = excluded.auto_destroy, "
        "updated_at = excluded.updated_at",
        caller.userId, key, device, autoDestroy, Clock::nowText());
  });
  return statusReply(status::kOK);
}

Json Accounts::deleteRegisterGCMKey(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  std::string key = call.form.text("register_key");
  context_.database.write([&](Connection& c) {
    // An empty or unknown key deletes nothing, and the reply is still OK.
    c.run("DELETE FROM push_keys WHERE user_id = ? AND register_key = ?", caller.userId, key);
  });
  return statusReply(status::kOK);
}

}  // namespace kavro::server

/*
 * Admits callers by user_id and access token, and answers whether a user is enrolled in a course,
 * each with one query.
 */
#include "server/Authorization.h"

#include "server/Reply.h"
#include "server/Secrets.h"

namespace kavro::server {

Caller Authorization::check(const Form& form) const {
  Caller caller;
  auto userId = form.identifier("user_id");
  if (!userId) {
    caller.refusal = statusReply(status::kUserNotExist);
    return caller;
  }
  // The account's status comes from its own read; no row means no account.
  auto accountStatus = context_.database.read(
      [&](Connection& c) { return c.textValue("SELECT status FROM users WHERE id = ?", *userId); });
  if (!accountStatus) {
    caller.refusal = statusReply(status::kUserNotExist);
  } else if (form.text("accessToken") !=
             Secrets::accessToken(*userId, context_.settings.activationSalt)) {
    caller.refusal = statusReply(status::kAccessTokenWrong);
  } else if (*accountStatus != "VALID") {
    caller.refusal = statusReply(status::kPendingUser);
  } else {
    caller.userId = *userId;
  }
  return caller;
}

bool Authorization::isEnrolled(Connection& connection, std::int64_t userId, std::int64_t courseId) {
  // True when an enrolment row exists for the pair; its value is not used.
  return connection
      .integerValue("SELECT 1 FROM enrolments WHERE user_id = ? AND course_id = ?", userId,
                    courseId)
      .has_value();
}

}  // namespace kavro::server

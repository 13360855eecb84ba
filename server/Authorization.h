#pragma once

#include <cstdint>

#include "server/Form.h"
#include "server/ServiceContext.h"
#include "service/Json.h"

namespace kavro::server {

// The caller of an endpoint that carries user_id and accessToken: admitted with a user
// id, or refused with the reply to send back.
struct Caller {
  std::int64_t userId = 0;
  Json refusal;
  bool admitted() const { return userId != 0; }
};

// Checks user_id and accessToken, and what a student may reach.
class Authorization {
 public:
  explicit Authorization(const ServiceContext& context) : context_(context) {}

  // "user not exist" when user_id is missing, malformed or names no account;
  // "accessToken wrong" when the token is not the account's; "PENDING user" when the
  // account has not been activated yet (the client forms the token only after
  // activation, so a pending account has no business here).
  Caller check(const Form& form) const;

  // Whether the student is enrolled in the course.
  static bool isEnrolled(Connection& connection, std::int64_t userId, std::int64_t courseId);

 private:
  const ServiceContext& context_;
};

}  // namespace kavro::server

#pragma once

#include <string>

#include "server/Form.h"
#include "server/ServiceContext.h"

namespace kavro::server {

// The page behind the link of a password-reset letter (forgot_password). The letter
// carries a random token, good for one use within 24 hours; the page asks for the new
// password twice and stores it like a registration does. Replies are small HTML pages.
class PasswordReset {
 public:
  static constexpr int kValidHours = 24;

  explicit PasswordReset(const ServiceContext& context) : context_(context) {}

  // GET: the form for a usable token, or a page that says the link is no longer good.
  std::string page(const std::string& token) const;
  // POST with token, password and password_again: the outcome as a page.
  std::string apply(const Form& form) const;

 private:
  // The user of a usable token.
  std::optional<std::int64_t> userFor(Connection& c, const std::string& token) const;

  const ServiceContext& context_;
};

}  // namespace kavro::server

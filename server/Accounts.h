#pragma once

#include "server/Authorization.h"
#include "server/Call.h"
#include "server/Router.h"
#include "server/ServiceContext.h"

namespace kavro::server {

// Accounts: sign-in, registration and activation, password recovery, the profile (name,
// password, avatar) and the push-token registrations.
//
// There is no mail server. The activation code (six digits) and the password-reset
// letter are written to the log and kept in the table mail_log, which the admin
// interface reads ("codes", "resets").
class Accounts {
 public:
  // Longest accepted texts, in bytes.
  static constexpr std::size_t kMaxEmail = 254;
  static constexpr std::size_t kMaxName = 100;
  static constexpr std::size_t kMaxPassword = 1024;
  // Largest avatar picture accepted, after Base64 decoding.
  static constexpr std::size_t kMaxAvatarBytes = 5 * 1024 * 1024;

  explicit Accounts(const ServiceContext& context) : context_(context), authorization_(context) {}
  void addTo(Router& router);

  Json login(const Call& call);
  Json registerAccount(const Call& call);
  Json activate(const Call& call);
  Json forgotPassword(const Call& call);
  Json userName(const Call& call);
  Json changeUserName(const Call& call);
  Json changePassword(const Call& call);
  Json changeUserProfileIcon(const Call& call);
  Json removeUserProfileIcon(const Call& call);
  Json addRegisterGCMKey(const Call& call);
  Json deleteRegisterGCMKey(const Call& call);

  // The client's e-mail rule: the whole text must match
  // .+@([A-Za-z0-9-]+\.)+[A-Za-z]{2}[A-Za-z]*
  static bool isEmailAddress(std::string_view text);

 private:
  const ServiceContext& context_;
  Authorization authorization_;
};

}  // namespace kavro::server

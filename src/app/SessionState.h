#pragma once

#include "app/SessionStore.h"

namespace kavro {

// Where the student's session stands, as the session store's keys tell it.
enum class SessionState {
  SignedOut,  // no user, or a user whose status is neither of the two below
  Pending,    // registered, the activation code not yet entered
  SignedIn,
};

// Signed in when `userID` and `accessToken` are present and `userStatus` is "VALID";
// pending when `userID` is present and `userStatus` is "PENDING"; signed out otherwise.
SessionState sessionState(const SessionStore& store);

}  // namespace kavro

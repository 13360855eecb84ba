/*
 * Reduces the session store's keys to one of three session states.
 */
#include "app/SessionState.h"

#include "app/SessionKeys.h"

namespace kavro {

SessionState sessionState(const SessionStore& store) {
  if (!store.contains(sessionKeys::userID)) return SessionState::SignedOut;
  const Json& status = store.objectForKey(sessionKeys::userStatus);
  // A "VALID" status without a token does not count as signed in. It is not "PENDING" either, so
  // it falls through to SignedOut.
  if (status == kUserStatusValid && store.contains(sessionKeys::accessToken)) {
    return SessionState::SignedIn;
  }
  if (status == kUserStatusPending) return SessionState::Pending;
  return SessionState::SignedOut;
}

}  // namespace kavro

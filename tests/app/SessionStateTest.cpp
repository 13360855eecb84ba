/*
 * Table test for sessionState, which reads userID, accessToken and userStatus from a store. Each
 * case starts from a fresh in-memory store, and setting Json() leaves that key out. The cases show
 * the rules. SignedIn needs a user, a token and exactly "VALID". Pending needs a user and exactly
 * "PENDING", with or without a token. Every other combination reads as SignedOut, including a
 * lower-case or non-text status.
 */
#include "app/SessionState.h"

#include <gtest/gtest.h>

#include "app/SessionKeys.h"
#include "support/MemoryKeyValueFile.h"

namespace kavro {
namespace {

TEST(SessionStateTest, StateFollowsUserTokenAndStatus) {
  struct Case {
    const char* name;
    Json userID;
    Json accessToken;
    Json userStatus;
    SessionState expected;
  };
  const Case cases[] = {
      {"empty store", Json(), Json(), Json(), SessionState::SignedOut},
      {"signed in", Json(12), Json("token"), Json("VALID"), SessionState::SignedIn},
      {"signed in with a text id", Json("12"), Json("token"), Json("VALID"),
       SessionState::SignedIn},
      {"valid without token", Json(12), Json(), Json("VALID"), SessionState::SignedOut},
      {"token and status without user", Json(), Json("token"), Json("VALID"),
       SessionState::SignedOut},
      {"registered, not activated", Json(12), Json(), Json("PENDING"), SessionState::Pending},
      {"pending with a token", Json(12), Json("token"), Json("PENDING"), SessionState::Pending},
      {"pending status without user", Json(), Json(), Json("PENDING"), SessionState::SignedOut},
      {"user without status", Json(12), Json("token"), Json(), SessionState::SignedOut},
      {"status in lower case", Json(12), Json("token"), Json("valid"), SessionState::SignedOut},
      {"status not a text", Json(12), Json("token"), Json(true), SessionState::SignedOut},
  };
  // SCOPED_TRACE names the failing case, and each case gets its own file and store so none sees
  // another's keys.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::MemoryKeyValueFile file;
    SessionStore store(file);
    store.setObject(sessionKeys::userID, c.userID);
    store.setObject(sessionKeys::accessToken, c.accessToken);
    store.setObject(sessionKeys::userStatus, c.userStatus);
    // With userID 12 and a token but no status, the result is SignedOut, so a status is required
    // for both SignedIn and Pending.
    EXPECT_EQ(sessionState(store), c.expected);
  }
}

}  // namespace
}  // namespace kavro

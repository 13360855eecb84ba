#pragma once

#include "app/SessionStore.h"
#include "platform/Date.h"
#include "platform/HttpClient.h"

namespace kavro {

// The session wipe, done when the keep-login expiry has passed and at logout:
// 1. unregisters the push token with `deleteRegisterGCMKey`, sent with the stored
//    `userID`, `accessToken`, `deviceToken` to the stored `serverURL` (an absent value
//    is sent as "(null)"); nobody waits for the reply, and a failure changes nothing;
// 2. empties the store and writes it;
// 3. puts back `user_email`, `deviceToken` and `defaultAvatarUrl` as they were (an
//    absent one stays absent) and writes the store again.
void removeAllUserData(SessionStore& store, HttpClient& http);

// The partial sign-out after the student confirmed the alert for the status
// "accessToken wrong": when `userID` is present, removes `userID`, `accessToken`,
// `userName`, `userIcon` and `userStatus` and writes the store. Returns whether it
// did; moving back to the sign-in screen is the caller's.
bool clearSessionAfterTokenRejected(SessionStore& store);

// The partial sign-out on the status "user not exist" of the course request: when
// `userID` is present, removes `userID`, `accessToken` and `userStatus` and writes the
// store. Returns whether it did.
bool clearSessionOfUnknownUser(SessionStore& store);

// The keep-login expiry, applied each time the application becomes active. Nothing
// happens when `keepLogin` is true. Otherwise the session is wiped when `loginTime` is
// missing (or not a date), or when the seconds since it, narrowed to single precision,
// exceed 10800 (three hours). `now` is the main loop's wall clock. Returns whether it
// wiped.
bool applyKeepLoginExpiry(SessionStore& store, HttpClient& http, Date now);

}  // namespace kavro

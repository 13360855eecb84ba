#include "app/SessionWipe.h"

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "app/SessionKeys.h"
#include "service/ServiceRequest.h"

namespace kavro {

namespace {

// How long a session that the student did not ask to keep lasts.
constexpr float kKeepLoginExpirySeconds = 10800.0f;

bool removeSessionKeys(SessionStore& store, std::initializer_list<std::string_view> keys) {
  if (!store.contains(sessionKeys::userID)) return false;
  for (std::string_view key : keys) store.removeObject(key);
  store.synchronize();
  return true;
}

}  // namespace

void removeAllUserData(SessionStore& store, HttpClient& http) {
  sendIgnoringReply(http, makeServiceRequest(store.objectForKey(sessionKeys::serverURL),
                                             endpoints::deleteRegisterGCMKey,
                                             {store.objectForKey(sessionKeys::userID),
                                              store.objectForKey(sessionKeys::accessToken),
                                              store.objectForKey(sessionKeys::deviceToken)}));

  // The default avatar URL is configuration written at launch, not part of the
  // session. Wiping it too would leave avatars without their default picture until the
  // next launch (a fresh installation wipes at its first activation, right after the
  // launch wrote it), so it is kept with the account text and the push token.
  Json userEmail = store.objectForKey(sessionKeys::user_email);
  Json deviceToken = store.objectForKey(sessionKeys::deviceToken);
  Json defaultAvatarUrl = store.objectForKey(sessionKeys::defaultAvatarUrl);

  store.removePersistentDomain();
  store.synchronize();

  store.setObject(sessionKeys::user_email, std::move(userEmail));
  store.setObject(sessionKeys::deviceToken, std::move(deviceToken));
  store.setObject(sessionKeys::defaultAvatarUrl, std::move(defaultAvatarUrl));
  store.synchronize();
}

bool clearSessionAfterTokenRejected(SessionStore& store) {
  return removeSessionKeys(store,
                           {sessionKeys::userID, sessionKeys::accessToken, sessionKeys::userName,
                            sessionKeys::userIcon, sessionKeys::userStatus});
}

bool clearSessionOfUnknownUser(SessionStore& store) {
  return removeSessionKeys(
      store, {sessionKeys::userID, sessionKeys::accessToken, sessionKeys::userStatus});
}

bool applyKeepLoginExpiry(SessionStore& store, HttpClient& http, Date now) {
  if (store.objectForKey(sessionKeys::keepLogin).boolean() == true) return false;
  std::optional<Date> loginTime = store.objectForKey(sessionKeys::loginTime).dateValue();
  if (loginTime) {
    // The elapsed seconds are narrowed to single precision before the comparison, so up
    // to about half a millisecond past the limit still rounds to 10800 and keeps the
    // session.
    double elapsed = std::chrono::duration<double>(now - *loginTime).count();
    if (!(static_cast<float>(elapsed) > kKeepLoginExpirySeconds)) return false;
  }
  removeAllUserData(store, http);
  return true;
}

}  // namespace kavro

/*
 * Builds the body of a signed-in request: the stored user id and access token come first, then the
 * caller's values. The server address and endpoint name are passed on to the shared request
 * builder. The send helper only hands that request to a screen's request cycle under its link
 * type.
 */
#include "ui/SignedInRequest.h"

#include <utility>
#include <vector>

#include "app/SessionKeys.h"
#include "service/ServiceRequest.h"

namespace kavro {

HttpRequest makeSignedInRequest(const SessionStore& store, const Endpoint& endpoint,
                                std::initializer_list<BodyValue> values) {
  std::vector<BodyValue> all;
  // Room for the two session values ahead of the caller's.
  all.reserve(values.size() + 2);
  // The order is fixed: the body format's first two slots are id then token, so the caller's
  // values always start at the third.
  all.emplace_back(store.objectForKey(sessionKeys::userID));
  all.emplace_back(store.objectForKey(sessionKeys::accessToken));
  all.insert(all.end(), values.begin(), values.end());
  return makeServiceRequest(store.objectForKey(sessionKeys::serverURL), endpoint.name,
                            formatBody(endpoint.bodyFormat, all));
}

void sendSignedInRequest(RequestCycle& cycle, const SessionStore& store, std::string linkType,
                         const Endpoint& endpoint, std::initializer_list<BodyValue> values) {
  cycle.send(std::move(linkType), makeSignedInRequest(store, endpoint, values));
}

}  // namespace kavro

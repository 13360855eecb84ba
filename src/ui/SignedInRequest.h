#pragma once

#include <initializer_list>
#include <string>

#include "app/SessionStore.h"
#include "platform/HttpClient.h"
#include "service/Endpoints.h"
#include "service/FormBody.h"
#include "service/RequestCycle.h"

namespace kavro {

// A request on behalf of the signed-in student. Every endpoint that needs a session takes
// the student's id and token as the first two values of its body ("user_id=%@&
// accessToken=%@..."); they come from the session store (`userID`, `accessToken`) at the
// moment of the request, followed by `values` in order. The server is the store's
// `serverURL`. A missing entry is sent as "(null)", and the service refuses it.
HttpRequest makeSignedInRequest(const SessionStore& store, const Endpoint& endpoint,
                                std::initializer_list<BodyValue> values = {});

// Sends that request through a screen's request cycle; its reply is handled under
// `linkType`.
void sendSignedInRequest(RequestCycle& cycle, const SessionStore& store, std::string linkType,
                         const Endpoint& endpoint, std::initializer_list<BodyValue> values = {});

}  // namespace kavro

#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/HttpClient.h"
#include "protocol/ServiceProtocol.h"
#include "service/Endpoints.h"
#include "service/FormBody.h"
#include "service/Json.h"

namespace kavro {

// The path under the service's base URL where every endpoint lives.
inline constexpr std::string_view kEndpointPath = protocol::kEndpointPath;

// The URL of an endpoint: the base URL (the session store's `serverURL`, "(null)"
// when absent) followed by "/index.php/app/" and the endpoint's name.
std::string endpointURL(const Json& serverURL, std::string_view endpointName);

// A POST of a form body to an endpoint. The only header is the form's content type.
HttpRequest makeServiceRequest(const Json& serverURL, std::string_view endpointName,
                               std::string body);
// The same, with the body made from the endpoint's format and the values in order.
HttpRequest makeServiceRequest(const Json& serverURL, const Endpoint& endpoint,
                               std::initializer_list<BodyValue> values);

// Sends a request whose reply, and whose failure, nobody reads.
void sendIgnoringReply(HttpClient& client, HttpRequest request);

}  // namespace kavro

/*
 * Builds the service's POST requests. endpointURL joins the server URL's text form, kEndpointPath
 * and the endpoint name. makeServiceRequest wraps that URL with a form-urlencoded body, and its
 * Endpoint overload first formats the body from the values by the endpoint's bodyFormat.
 * sendIgnoringReply sends with a receiver that drops every event.
 */
#include "service/ServiceRequest.h"

namespace kavro {

namespace {

// The client holds this receiver through the shared pointer given to send.
class IgnoringReceiver : public HttpReceiver {
 public:
  void didReceiveResponse(const HttpResponse&) override {}
  void didReceiveData(std::string_view) override {}
  void didFinishLoading() override {}
  void didFailWithError(const HttpError&) override {}
};

}  // namespace

// Plain concatenation with no separator added, so any slash between the parts must come from the
// parts themselves.
std::string endpointURL(const Json& serverURL, std::string_view endpointName) {
  std::string url = textForm(serverURL);
  url.append(kEndpointPath);
  url.append(endpointName);
  return url;
}

HttpRequest makeServiceRequest(const Json& serverURL, std::string_view endpointName,
                               std::string body) {
  HttpRequest request;
  request.method = "POST";
  request.url = endpointURL(serverURL, endpointName);
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  request.body = std::move(body);
  return request;
}

HttpRequest makeServiceRequest(const Json& serverURL, const Endpoint& endpoint,
                               std::initializer_list<BodyValue> values) {
  return makeServiceRequest(serverURL, endpoint.name, formatBody(endpoint.bodyFormat, values));
}

void sendIgnoringReply(HttpClient& client, HttpRequest request) {
  client.send(std::move(request), std::make_shared<IgnoringReceiver>());
}

}  // namespace kavro

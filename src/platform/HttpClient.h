#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavro {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;
};

struct HttpResponse {
  int status = 0;
  HttpHeaders headers;
};

struct HttpError {
  std::string message;
};

// Receives one transfer's events, always on the main loop and in this order: the
// response, its data in any number of pieces, then either didFinishLoading or
// didFailWithError. A failure may also come before any response.
class HttpReceiver {
 public:
  virtual ~HttpReceiver() = default;
  virtual void didReceiveResponse(const HttpResponse& response) = 0;
  virtual void didReceiveData(std::string_view data) = 0;
  virtual void didFinishLoading() = 0;
  virtual void didFailWithError(const HttpError& error) = 0;
};

// Sends requests asynchronously. The client keeps the receiver alive until the
// transfer ends, as a request keeps the screen that sent it.
class HttpClient {
 public:
  using TransferId = std::uint64_t;

  virtual ~HttpClient() = default;
  // Headers are sent as given and no others of ours are added; the HTTP status is
  // reported, not acted upon.
  virtual TransferId send(HttpRequest request, std::shared_ptr<HttpReceiver> receiver) = 0;
  // Stops a transfer; its receiver hears nothing more. Unknown ids are ignored.
  virtual void cancel(TransferId id) = 0;
};

}  // namespace kavro

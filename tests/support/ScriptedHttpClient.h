#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/MainLoop.h"

namespace kavro::test {

// An HTTP client whose transfers the test answers by hand. Every request is recorded
// (method, URL, headers, body bytes); the test then plays the network's part: a
// response, the body in pieces of its choosing (down to single bytes), and the end or
// a failure. Events are posted to the main loop, as a real client's would be, and
// reach the receiver when the loop runs.
class ScriptedHttpClient : public HttpClient {
 public:
  struct Transfer {
    TransferId id = 0;
    HttpRequest request;
    std::shared_ptr<HttpReceiver> receiver;  // released when the transfer ends
    bool ended = false;
    bool cancelled = false;
  };

  explicit ScriptedHttpClient(MainLoop& loop) : loop_(loop) {}

  TransferId send(HttpRequest request, std::shared_ptr<HttpReceiver> receiver) override;
  void cancel(TransferId id) override;

  std::size_t count() const { return transfers_.size(); }
  const HttpRequest& request(std::size_t index) const { return transfers_.at(index)->request; }
  const HttpRequest& lastRequest() const { return transfers_.back()->request; }
  const Transfer& transfer(std::size_t index) const { return *transfers_.at(index); }
  // Transfers that have neither ended nor been cancelled.
  std::size_t openCount() const;

  // Scripting transfer `index` (events are queued on the main loop in call order).
  ScriptedHttpClient& respond(std::size_t index, int status = 200, HttpHeaders headers = {});
  ScriptedHttpClient& data(std::size_t index, std::string piece);
  ScriptedHttpClient& finish(std::size_t index);
  ScriptedHttpClient& fail(std::size_t index,
                           std::string message = "Could not connect to the server.");
  // A 200 response, the body in pieces of `pieceSize` bytes (0: one piece), then the end.
  ScriptedHttpClient& reply(std::size_t index, std::string_view body, std::size_t pieceSize = 0);
  ScriptedHttpClient& replyInPieces(std::size_t index, const std::vector<std::string>& pieces);
  // The same for the last request sent.
  ScriptedHttpClient& replyToLast(std::string_view body, std::size_t pieceSize = 0) {
    return reply(count() - 1, body, pieceSize);
  }

 private:
  void deliver(std::size_t index, std::function<void(Transfer&)> event);

  MainLoop& loop_;
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace kavro::test

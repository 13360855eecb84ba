/*
 * Each request handed to send is kept, with its receiver, in a Transfer owned by transfers_; tests
 * name transfers by index, the client by id. The scripting methods do not call the receiver: they
 * go through deliver, which queues a closure on the main loop and drops it at run time if the
 * transfer has ended, been cancelled or lost its receiver. finish and fail take the receiver out
 * and mark the transfer ended, and cancel clears it, so any event still queued for that transfer
 * then does nothing.
 */
#include "support/ScriptedHttpClient.h"

#include <algorithm>
#include <stdexcept>

namespace kavro::test {

HttpClient::TransferId ScriptedHttpClient::send(HttpRequest request,
                                                std::shared_ptr<HttpReceiver> receiver) {
  auto transfer = std::make_unique<Transfer>();
  // The id is one above the index the transfer is about to take: the first send gets id 1 at index
  // 0. Transfers are never removed, so this stays unique.
  transfer->id = transfers_.size() + 1;
  transfer->request = std::move(request);
  transfer->receiver = std::move(receiver);
  transfers_.push_back(std::move(transfer));
  return transfers_.back()->id;
}

// Only a transfer that has not ended is marked cancelled. Dropping the receiver here is what makes
// events already queued for it skip.
void ScriptedHttpClient::cancel(TransferId id) {
  for (auto& t : transfers_) {
    if (t->id == id && !t->ended) {
      t->cancelled = true;
      t->receiver.reset();
    }
  }
}

// For example, three sends with one finished and one cancelled give 1.
std::size_t ScriptedHttpClient::openCount() const {
  return static_cast<std::size_t>(
      std::count_if(transfers_.begin(), transfers_.end(),
                    [](const auto& t) { return !t->ended && !t->cancelled; }));
}

// The index is checked now and throws at once, but the ended, cancelled and receiver checks run
// only when the loop runs the event. The raw pointer stays valid because each Transfer sits behind
// its own unique_ptr and none is ever erased.
void ScriptedHttpClient::deliver(std::size_t index, std::function<void(Transfer&)> event) {
  if (index >= transfers_.size()) throw std::out_of_range("no such transfer");
  Transfer* transfer = transfers_[index].get();
  loop_.post([transfer, event = std::move(event)] {
    if (transfer->ended || transfer->cancelled || !transfer->receiver) return;
    event(*transfer);
  });
}

ScriptedHttpClient& ScriptedHttpClient::respond(std::size_t index, int status,
                                                HttpHeaders headers) {
  deliver(index, [status, headers = std::move(headers)](Transfer& t) {
    // Keep the receiver alive through its own callback.
    auto receiver = t.receiver;
    receiver->didReceiveResponse(HttpResponse{status, headers});
  });
  return *this;
}

ScriptedHttpClient& ScriptedHttpClient::data(std::size_t index, std::string piece) {
  deliver(index, [piece = std::move(piece)](Transfer& t) {
    auto receiver = t.receiver;
    receiver->didReceiveData(piece);
  });
  return *this;
}

ScriptedHttpClient& ScriptedHttpClient::finish(std::size_t index) {
  deliver(index, [](Transfer& t) {
    // Moving the receiver out and setting ended before the call means nothing queued after this
    // event reaches the receiver, and the client no longer holds it once the callback returns.
    auto receiver = std::move(t.receiver);
    t.ended = true;
    receiver->didFinishLoading();
  });
  return *this;
}

ScriptedHttpClient& ScriptedHttpClient::fail(std::size_t index, std::string message) {
  deliver(index, [message = std::move(message)](Transfer& t) {
    auto receiver = std::move(t.receiver);
    t.ended = true;
    receiver->didFailWithError(HttpError{message});
  });
  return *this;
}

ScriptedHttpClient& ScriptedHttpClient::reply(std::size_t index, std::string_view body,
                                              std::size_t pieceSize) {
  respond(index);
  // A size of 0 sends the body as one piece. The max with 1 keeps `at` advancing; an empty body
  // sends no data event at all. A 10-byte body with size 4 goes as pieces of 4, 4 and 2 bytes.
  if (pieceSize == 0) pieceSize = std::max<std::size_t>(body.size(), 1);
  for (std::size_t at = 0; at < body.size(); at += pieceSize) {
    data(index, std::string(body.substr(at, pieceSize)));
  }
  return finish(index);
}

ScriptedHttpClient& ScriptedHttpClient::replyInPieces(std::size_t index,
                                                      const std::vector<std::string>& pieces) {
  // The pieces go out exactly as given, empty ones included, after a default 200 response.
  respond(index);
  for (const auto& piece : pieces) data(index, piece);
  return finish(index);
}

}  // namespace kavro::test

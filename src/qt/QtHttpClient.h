#pragma once

#include <QtGlobal>

#include <chrono>
#include <map>
#include <memory>

#include "platform/HttpClient.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace kavro {

// The HTTP client over QNetworkAccessManager, for HTTP and HTTPS (certificates checked
// against the system's CA store). It lives on the GUI thread and tells its receivers
// everything there, from Qt's event loop, never from inside send().
//
// What goes on the wire: the method, the URL and the body as given, and the caller's
// headers as given (two headers of the same name are joined with ", "). Qt adds Host,
// Content-Length (when there is a body), Connection: Keep-Alive, User-Agent: Mozilla/5.0
// and Accept-Language (from the system locale) unless the caller gives them; and it always
// sends an Accept-Encoding. Left to itself it would ask for gzip and inflate the reply
// behind our back, so unless the caller names an encoding we ask for `identity`: the
// receiver gets the bytes the server sent. No cache is consulted or filled and no
// cookies are sent or kept (the service identifies a student by the access token in each
// form), so no conditional or cookie headers appear either.
//
// Replies: redirects are not followed (a 302 is reported like any other response, with
// its Location header); the HTTP status is not acted upon, so a 500 with a body is a
// response, its data and a finish. Failures are the transport's: no connection, a reset,
// a body cut short, a TLS error, or the time-out. Qt 6.4 sometimes reports a connection
// reset in the middle of a body as a clean end; a body shorter than its Content-Length
// is therefore a failure whatever Qt says. A chunked body cut off early can still look
// whole, since Qt hides the chunk framing (the JSON reader refuses such a cut reply).
//
// The time-out is an idle time-out, as on the phone: a transfer fails when nothing has
// moved in either direction for that long (60 s unless setTimeout() says otherwise), so
// a slow download that keeps arriving is not cut off.
class QtHttpClient : public HttpClient {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{60'000};

  QtHttpClient();
  // Stops the transfers still running; their receivers hear nothing more.
  ~QtHttpClient() override;
  QtHttpClient(const QtHttpClient&) = delete;
  QtHttpClient& operator=(const QtHttpClient&) = delete;

  TransferId send(HttpRequest request, std::shared_ptr<HttpReceiver> receiver) override;
  void cancel(TransferId id) override;

  // Applies to transfers sent afterwards. Zero or less turns the time-out off.
  void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
  std::chrono::milliseconds timeout() const { return timeout_; }

  // Transfers that have not ended yet.
  std::size_t activeTransfers() const { return transfers_.size(); }

 private:
  struct Transfer {
    QNetworkReply* reply = nullptr;  // owned; deleted later once the transfer ends
    QTimer* idle = nullptr;          // a child of the reply
    std::shared_ptr<HttpReceiver> receiver;
    std::chrono::milliseconds timeout{0};
    bool expectsBody = true;  // false for HEAD
    qint64 promised = -1;     // the Content-Length of the response, when it has one
    qint64 received = 0;
    bool responded = false;
  };

  void onReadyRead(TransferId id);
  void onFinished(TransferId id);
  void onTimeout(TransferId id);
  void restartIdleTimer(TransferId id);
  // Tells the receiver about the response once; false when the transfer was cancelled
  // meanwhile.
  bool deliverResponse(TransferId id);
  // Ends a transfer without telling its receiver; returns the receiver.
  std::shared_ptr<HttpReceiver> end(TransferId id);

  std::unique_ptr<QNetworkAccessManager> manager_;
  std::map<TransferId, Transfer> transfers_;
  TransferId nextId_ = 1;
  std::chrono::milliseconds timeout_ = kDefaultTimeout;
};

}  // namespace kavro

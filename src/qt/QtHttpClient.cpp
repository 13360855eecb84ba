/*
 * Runs HTTP transfers on QNetworkAccessManager and reports each one to its receiver. send() builds
 * a QNetworkRequest, starts the reply and stores a Transfer under a fresh id in transfers_. The
 * reply's signals and an idle QTimer then drive the handlers, which look the transfer up by id
 * each time. deliverResponse() tells the response once, before any data. end() is the only place a
 * transfer leaves the map and yields its receiver.
 */
#include "qt/QtHttpClient.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <utility>
#include <vector>

namespace kavro {

namespace {

// Qt reports some HTTP statuses as errors of its own (ContentNotFoundError for a 404,
// InternalServerError for a 500, ...). Those replies arrived whole; only the errors of
// the transport end a transfer as a failure.
bool isTransportFailure(QNetworkReply::NetworkError error, bool haveStatus) {
  if (error == QNetworkReply::NoError) return false;
  if (!haveStatus) return true;
  int code = error;
  // For example, a 404 arrives as ContentNotFoundError, which lies in the first range, so with a
  // status present it counts as a response. RemoteHostClosedError lies outside all three ranges
  // and fails the transfer.
  bool statusError =
      (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError) ||
      (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError) ||
      error == QNetworkReply::ProtocolInvalidOperationError;
  return !statusError;
}

QNetworkRequest makeQtRequest(const HttpRequest& request) {
  QNetworkRequest qtRequest(QUrl(QString::fromStdString(request.url)));
  // Manual redirect policy hands a 3xx back as the reply itself. AlwaysNetwork with cache saving
  // off keeps any cache out of both directions, and manual cookie control stops the cookie jar
  // from adding or storing cookies.
  qtRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
  qtRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
  qtRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  qtRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  qtRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  // HTTP/1.1 only, so that what goes on the wire is what the tests see.
  qtRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  qtRequest.setTransferTimeout(0);  // the client keeps its own time-out

  for (const auto& [name, value] : request.headers) {
    QByteArray qtName = QByteArray::fromStdString(name);
    QByteArray qtValue = QByteArray::fromStdString(value);
    // setRawHeader replaces an earlier value, so repeated names are merged by hand. For example,
    // "Accept: a" then "Accept: b" goes out as "Accept: a, b".
    if (qtRequest.hasRawHeader(qtName)) {
      qtValue = qtRequest.rawHeader(qtName) + ", " + qtValue;
    }
    qtRequest.setRawHeader(qtName, qtValue);
  }
  if (!qtRequest.hasRawHeader("Accept-Encoding")) {
    qtRequest.setRawHeader("Accept-Encoding", "identity");
  }
  return qtRequest;
}

QNetworkReply* start(QNetworkAccessManager& manager, const QNetworkRequest& qtRequest,
                     const HttpRequest& request) {
  QByteArray body = QByteArray::fromStdString(request.body);
  const std::string& method = request.method;
  // These three calls take no body here, so the same method with a body falls through to
  // sendCustomRequest. For example, a GET with a JSON body is sent as a custom "GET" carrying that
  // body.
  if (method == "GET" && body.isEmpty()) return manager.get(qtRequest);
  if (method == "HEAD" && body.isEmpty()) return manager.head(qtRequest);
  if (method == "DELETE" && body.isEmpty()) return manager.deleteResource(qtRequest);
  if (method == "POST") return manager.post(qtRequest, body);
  if (method == "PUT") return manager.put(qtRequest, body);
  return manager.sendCustomRequest(qtRequest, QByteArray::fromStdString(method), body);
}

bool isWebUrl(const std::string& url) {
  QString scheme = QUrl(QString::fromStdString(url)).scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

HttpResponse responseOf(const QNetworkReply& reply) {
  HttpResponse response;
  QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  response.status = status.isValid() ? status.toInt() : 0;
  for (const auto& [name, value] : reply.rawHeaderPairs()) {
    response.headers.emplace_back(name.toStdString(), value.toStdString());
  }
  return response;
}

}  // namespace

QtHttpClient::QtHttpClient() : manager_(std::make_unique<QNetworkAccessManager>()) {}

QtHttpClient::~QtHttpClient() {
  // The ids are collected first because end() erases entries from transfers_ while the loop would
  // still be walking it.
  std::vector<TransferId> ids;
  for (const auto& entry : transfers_) ids.push_back(entry.first);
  for (TransferId id : ids) end(id);
}

HttpClient::TransferId QtHttpClient::send(HttpRequest request,
                                          std::shared_ptr<HttpReceiver> receiver) {
  TransferId id = nextId_++;
  // Only the web: a URL the service names must not make the client read local files
  // (file:, qrc:) or anything else QNetworkAccessManager would open.
  if (!isWebUrl(request.url)) {
    // The refused transfer gets an entry with no reply and no timer, so cancel() and
    // activeTransfers() see it until the queued failure runs. If it is cancelled first, end()
    // returns nullptr and nothing is told.
    transfers_.emplace(id, Transfer{nullptr, nullptr, std::move(receiver)});
    QMetaObject::invokeMethod(
        manager_.get(),
        [this, id] {
          if (auto ended = end(id)) ended->didFailWithError({"unsupported URL"});
        },
        Qt::QueuedConnection);
    return id;
  }

  QNetworkReply* reply = start(*manager_, makeQtRequest(request), request);
  // The timer is a child of the reply, so it goes when the reply is deleted. The timeout is copied
  // into the Transfer, so a later setTimeout() leaves this transfer alone.
  auto* idle = new QTimer(reply);
  idle->setSingleShot(true);
  idle->setTimerType(Qt::PreciseTimer);
  transfers_.emplace(
      id, Transfer{reply, idle, std::move(receiver), timeout_, request.method != "HEAD"});

  // Every handler finds its transfer by id, so a transfer that ended (or was cancelled
  // by a receiver) meanwhile ignores whatever its reply still emits.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this, id] {
    restartIdleTimer(id);
    auto found = transfers_.find(id);
    if (found == transfers_.end()) return;
    if (found->second.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
      deliverResponse(id);
    }
  });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, id] { onReadyRead(id); });
  QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                   [this, id] { restartIdleTimer(id); });
  QObject::connect(reply, &QNetworkReply::finished, reply, [this, id] { onFinished(id); });
  QObject::connect(idle, &QTimer::timeout, reply, [this, id] { onTimeout(id); });
  restartIdleTimer(id);
  return id;
}

void QtHttpClient::cancel(TransferId id) {
  end(id);
}

void QtHttpClient::onReadyRead(TransferId id) {
  restartIdleTimer(id);
  if (!deliverResponse(id)) return;
  auto found = transfers_.find(id);
  QByteArray data = found->second.reply->readAll();
  if (data.isEmpty()) return;
  found->second.received += data.size();
  // Held locally because a receiver that cancels inside didReceiveData makes end() move it out of
  // the map mid-call.
  auto receiver = found->second.receiver;
  receiver->didReceiveData(std::string_view(data.constData(), data.size()));
}

void QtHttpClient::onFinished(TransferId id) {
  auto found = transfers_.find(id);
  if (found == transfers_.end()) return;
  QNetworkReply* reply = found->second.reply;
  bool haveStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
  if (isTransportFailure(reply->error(), haveStatus)) {
    std::string message = reply->errorString().toStdString();
    end(id)->didFailWithError({message});
    return;
  }
  if (!deliverResponse(id)) return;
  QByteArray rest = reply->readAll();
  if (!rest.isEmpty()) {
    found->second.received += rest.size();
    auto receiver = found->second.receiver;
    receiver->didReceiveData(std::string_view(rest.constData(), rest.size()));
    // Stops if the receiver cancelled while taking the last bytes. Otherwise found stays valid,
    // since std::map keeps iterators across insertions of other transfers.
    if (!transfers_.contains(id)) return;
  }
  const Transfer& transfer = found->second;
  // Only a known length is checked. A promised 100 with 60 received fails, while -1 (no length or
  // a bodiless reply) finishes.
  if (transfer.promised >= 0 && transfer.received < transfer.promised) {
    end(id)->didFailWithError({"The connection closed before the whole body arrived."});
    return;
  }
  end(id)->didFinishLoading();
}

void QtHttpClient::onTimeout(TransferId id) {
  if (auto receiver = end(id)) receiver->didFailWithError({"The request timed out."});
}

void QtHttpClient::restartIdleTimer(TransferId id) {
  auto found = transfers_.find(id);
  if (found == transfers_.end() || !found->second.idle) return;
  const Transfer& transfer = found->second;
  // Starting a running single-shot timer restarts it from zero, which makes this an idle time-out.
  // A timeout of zero or less never starts it.
  if (transfer.timeout > std::chrono::milliseconds(0)) transfer.idle->start(transfer.timeout);
}

bool QtHttpClient::deliverResponse(TransferId id) {
  auto found = transfers_.find(id);
  if (found == transfers_.end()) return false;
  Transfer& transfer = found->second;
  if (transfer.responded) return true;
  transfer.responded = true;
  HttpResponse response = responseOf(*transfer.reply);
  // Replies that never carry a body whatever their Content-Length says.
  bool bodiless = !transfer.expectsBody || response.status == 204 || response.status == 304 ||
                  (response.status >= 100 && response.status < 200);
  QVariant length = transfer.reply->header(QNetworkRequest::ContentLengthHeader);
  if (!bodiless && length.isValid()) transfer.promised = length.toLongLong();
  auto receiver = transfer.receiver;
  receiver->didReceiveResponse(response);
  return transfers_.contains(id);
}

std::shared_ptr<HttpReceiver> QtHttpClient::end(TransferId id) {
  auto found = transfers_.find(id);
  if (found == transfers_.end()) return nullptr;
  // Moved out and erased before the abort, so the finished() signal that abort() emits finds no
  // entry.
  Transfer transfer = std::move(found->second);
  transfers_.erase(found);
  if (transfer.reply) {
    // abort() emits finished() at once; the handler no longer finds the transfer.
    if (transfer.reply->isRunning()) transfer.reply->abort();
    // deleteLater, because end() can run inside one of this reply's own signal handlers.
    transfer.reply->deleteLater();
  }
  return std::move(transfer.receiver);
}

}  // namespace kavro

/*
 * Tests QtHttpClient against a loopback server that plays a fixed script of sends, pauses, resets
 * and closes on each connection, so every timing and transport fault can be repeated.
 * ScriptedServer reads each request in full, keeps its bytes for later inspection and then runs
 * the script. RecordingReceiver turns the client's callbacks into a list of event names, plus the
 * body, headers, error text and arrival times. Both run on the test's own Qt event loop, so a test
 * calls send() and then spins the loop with runQtUntil or runQtFor until the receiver has ended or
 * enough time has passed. The checks cover callback order and thread, streaming, status handling,
 * transport failures, timeouts, the exact bytes sent, receiver lifetime and cancellation.
 */
#include "qt/QtHttpClient.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "qt/QtTestApplication.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;
using test::runQtFor;
using test::runQtUntil;

// One step of a scripted reply.
struct Step {
  // Send carries bytes, Pause carries ms, and Reset and Close carry neither; play() reads only the
  // field its kind needs.
  enum class Kind { Send, Pause, Reset, Close } kind;
  QByteArray bytes;
  int ms = 0;
};
Step sendBytes(QByteArray bytes) {
  return {Step::Kind::Send, std::move(bytes), 0};
}
Step pause(int ms) {
  return {Step::Kind::Pause, {}, ms};
}
// Ends the connection with a TCP reset, as a crashing server does.
Step reset() {
  return {Step::Kind::Reset, {}, 0};
}
// Ends the connection in good order (a FIN), whatever the headers promised.
Step closeConnection() {
  return {Step::Kind::Close, {}, 0};
}

// Builds the status line, the caller's header lines (each must already end in CRLF) and a
// Content-Length, but no body, so a test can promise more bytes than it later sends: head(200,
// "OK", "", 10) + "12345" promises 10 and delivers 5.
QByteArray head(int status, const QByteArray& reason, const QByteArray& headers,
                qsizetype contentLength) {
  return "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\n" + headers +
         "Content-Length: " + QByteArray::number(contentLength) + "\r\n\r\n";
}

// The ordinary whole reply, with Content-Length taken from the body itself.
QByteArray reply(int status, const QByteArray& reason, const QByteArray& headers,
                 const QByteArray& body) {
  return head(status, reason, headers, body.size()) + body;
}

// A tiny HTTP server on the loopback interface, run by the test's own event loop. It
// reads each request whole (head and Content-Length body), keeps its bytes, then plays
// the script on that connection; with no script it never answers.
class ScriptedServer {
 public:
  // The clock starts here, so sentAt() and a receiver pointed at clock() measure from the same
  // moment. listen() on LocalHost with no port picks a free one, which url() reads back. The loop
  // drains every pending connection, because one newConnection signal may stand for several.
  explicit ScriptedServer(std::vector<Step> script) : script_(std::move(script)) {
    clock_.start();
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) accept(socket);
    });
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
  }
  const std::vector<QByteArray>& requests() const { return requests_; }
  // When each Send step went out, in milliseconds of the test's clock.
  const std::vector<qint64>& sentAt() const { return sentAt_; }
  const QElapsedTimer& clock() const { return clock_; }

 private:
  void accept(QTcpSocket* socket) {
    // The buffer is shared with the readyRead lambda, so partial reads add up across signals for
    // the life of this connection.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      buffer->append(socket->readAll());
      // Nothing happens until the blank line that ends the head has arrived.
      qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      qsizetype length = 0;
      for (const QByteArray& line : buffer->left(end).split('\n')) {
        // The header name is matched case-insensitively, and mid(15) skips the 15 characters of
        // "content-length:". A request without this header counts as having no body.
        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toInt();
      }
      // Waits for the head, the blank line and the body: a head ending at offset 100 with
      // Content-Length 42 needs 146 bytes.
      if (buffer->size() < end + 4 + length) return;
      requests_.push_back(buffer->left(end + 4 + length));
      // Only this request's bytes are removed. Anything after them is not parsed until the next
      // readyRead.
      buffer->remove(0, end + 4 + length);
      // Each complete request restarts the script from its first step, so a second request on a
      // kept-alive connection gets the whole answer again.
      play(socket, 0);
    });
  }

  // Runs steps from index onward until it meets a Pause, Reset or Close. A Pause hands the rest to
  // a timer instead of blocking the event loop, which the client needs too.
  void play(QTcpSocket* socket, std::size_t index) {
    for (; index < script_.size(); ++index) {
      const Step& step = script_[index];
      switch (step.kind) {
        case Step::Kind::Send:
          socket->write(step.bytes);
          socket->flush();
          // Recorded after the flush, on the same clock as the receiver's dataAt, so the two can
          // be compared.
          sentAt_.push_back(clock_.elapsed());
          break;
        case Step::Kind::Pause:
          // The socket is the timer's context object, so if the connection is destroyed before the
          // pause ends, the rest of the script is dropped instead of running on a dead socket.
          QTimer::singleShot(step.ms, socket, [this, socket, index] { play(socket, index + 1); });
          return;
        case Step::Kind::Reset: {
          // abort() throws away whatever is still buffered, so pending bytes are pushed out first.
          socket->flush();
          // Linger on with a zero timeout makes closing the descriptor send a TCP reset instead of
          // the normal FIN exchange.
          linger noLinger{1, 0};
          ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER,
                       &noLinger, sizeof noLinger);
          socket->abort();
          return;
        }
        case Step::Kind::Close:
          // Sends any queued bytes and then a FIN, even if fewer body bytes than promised have
          // gone out.
          socket->disconnectFromHost();
          return;
      }
    }
  }

  // Played from the start for every request on every connection. An empty script means requests
  // are read but never answered.
  std::vector<Step> script_;
  QTcpServer server_;
  QElapsedTimer clock_;
  // Each whole request as received, head and body, in arrival order across all connections.
  std::vector<QByteArray> requests_;
  std::vector<qint64> sentAt_;
};

// Records what a transfer told its receiver.
class RecordingReceiver : public HttpReceiver {
 public:
  void didReceiveResponse(const HttpResponse& response) override {
    // For example, status 404 is recorded as "response 404".
    record("response " + std::to_string(response.status));
    this->response = response;
    // These hooks let a test act from inside a callback, for example to cancel the transfer being
    // reported.
    if (on_response) on_response();
  }
  void didReceiveData(std::string_view data) override {
    // Consecutive data calls collapse into one "data" event, so summaries don't depend on how the
    // bytes were split. dataAt below still gets one entry per call.
    if (events.empty() || events.back() != "data") record("data");
    // Without a clock every time is 0; only the streaming test sets one.
    dataAt.push_back(clock ? clock->elapsed() : 0);
    body.append(data);
  }
  void didFinishLoading() override {
    record("finish");
    // Both finish and fail run on_end, so a test waiting for the end sees either one.
    if (on_end) on_end();
  }
  void didFailWithError(const HttpError& error) override {
    record("fail");
    this->error = error.message;
    if (on_end) on_end();
  }

  // True once either a finish or a fail has been recorded.
  bool ended() const {
    return std::count(events.begin(), events.end(), "finish") +
               std::count(events.begin(), events.end(), "fail") >
           0;
  }
  // The events in order, a run of data events written once: "response 200, data, finish".
  std::string summary() const {
    std::string text;
    // Joins the events with ", ", with no separator before the first one.
    for (const auto& event : events) text += (text.empty() ? "" : ", ") + event;
    return text;
  }
  // Case-insensitive lookup that returns the first matching header, or an empty string when none
  // matches.
  std::string header(const std::string& name) const {
    for (const auto& [key, value] : response.headers) {
      if (QByteArray::fromStdString(key).toLower() == QByteArray::fromStdString(name).toLower()) {
        return value;
      }
    }
    return {};
  }

  std::vector<std::string> events;
  HttpResponse response;
  std::string body;
  std::string error;
  std::vector<qint64> dataAt;
  // Set by record() if any callback ran off the application's main thread; nothing resets it.
  bool offMainThread = false;
  // Not owned. When set, it must outlive the receiver's data callbacks.
  const QElapsedTimer* clock = nullptr;
  std::function<void()> on_response;
  std::function<void()> on_end;

 private:
  void record(std::string event) {
    // Compares against the thread of the application object, which is where the test runs its
    // event loop.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) offMainThread = true;
    events.push_back(std::move(event));
  }
};

// The application member is declared before the client, so it is built first and destroyed last.
class QtHttpClientTest : public ::testing::Test {
 protected:
  // Sends `request` and runs the event loop until the transfer ends.
  std::shared_ptr<RecordingReceiver> fetch(HttpRequest request,
                                           std::chrono::milliseconds limit = 5s) {
    // The receiver is shared so that the client can keep it alive while the transfer runs.
    auto receiver = std::make_shared<RecordingReceiver>();
    client.send(std::move(request), receiver);
    // EXPECT rather than ASSERT, so on a timeout the receiver is still returned and the printed
    // summary shows how far the transfer got.
    EXPECT_TRUE(runQtUntil([&] { return receiver->ended(); }, limit)) << receiver->summary();
    EXPECT_FALSE(receiver->offMainThread);
    return receiver;
  }

  static HttpRequest get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
  }

  test::WithQtApplication application;
  QtHttpClient client;
};

TEST_F(QtHttpClientTest, ReportsResponseThenDataThenFinishOnTheMainThread) {
  // The body holds non-ASCII UTF-8 text, so the comparison shows the bytes are handed on
  // unaltered.
  QByteArray body = R"({"result":"ok","name":"王小明"})";
  ScriptedServer server({sendBytes(
      reply(200, "OK", "Content-Type: application/json\r\nX-Served-By: test\r\n", body))});
  auto receiver = std::make_shared<RecordingReceiver>();
  client.send(get(server.url("/service/courses")), receiver);
  // Checked right after send(), before the loop has run: even a reply that is ready must not be
  // reported synchronously.
  EXPECT_TRUE(receiver->events.empty()) << "nothing is told from inside send()";

  ASSERT_TRUE(runQtUntil([&] { return receiver->ended(); }));
  EXPECT_EQ(receiver->summary(), "response 200, data, finish");
  EXPECT_FALSE(receiver->offMainThread);
  EXPECT_EQ(receiver->body, body.toStdString());
  // Header names are looked up case-insensitively; these lines check that the server's headers and
  // values arrive as sent.
  EXPECT_EQ(receiver->header("X-Served-By"), "test");
  EXPECT_EQ(receiver->header("Content-Type"), "application/json");
}

TEST_F(QtHttpClientTest, HandsOnABodyPieceByPieceAsItArrives) {
  std::vector<Step> script;
  QByteArray body;
  // Eight 8-byte pieces ("piece 0;" and so on) make a 64-byte body, which the head sent first
  // promises in full.
  for (int i = 0; i < 8; ++i) body += "piece " + QByteArray::number(i) + ";";
  script.push_back(sendBytes(head(200, "OK", "", body.size())));
  for (int i = 0; i < 8; ++i) {
    // 25 ms between pieces spreads the body over about 200 ms, giving the client time to hand on
    // each piece separately.
    script.push_back(pause(25));
    script.push_back(sendBytes("piece " + QByteArray::number(i) + ";"));
  }
  ScriptedServer server(script);
  auto receiver = std::make_shared<RecordingReceiver>();
  // Sharing the server's clock makes dataAt and sentAt comparable.
  receiver->clock = &server.clock();
  client.send(get(server.url("/slow")), receiver);
  ASSERT_TRUE(runQtUntil([&] { return receiver->ended(); }));

  EXPECT_EQ(receiver->summary(), "response 200, data, finish");
  EXPECT_EQ(receiver->body, body.toStdString());
  EXPECT_GE(receiver->dataAt.size(), 3u) << "the pieces came as one lump";
  ASSERT_FALSE(server.sentAt().empty());
  // Compares the first data call with the moment the server sent its eighth and last piece.
  EXPECT_LT(receiver->dataAt.front(), server.sentAt().back())
      << "the first data must be handed on before the server has sent the last piece";
}

// The status is reported, not acted upon: every whole reply is a response, its data and a
// finish, and a redirect is not followed.
TEST_F(QtHttpClientTest, AnyStatusWithABodyIsAResponseNotAFailure) {
  struct Case {
    int status;
    QByteArray reason;
    QByteArray headers;
    QByteArray body;
  };
  const Case cases[] = {
      {500, "Internal Server Error", "Content-Type: text/html\r\n",
       "<html><body><h1>Fatal error</h1></body></html>"},
      {404, "Not Found", "Content-Type: text/html\r\n", "<html>no such page</html>"},
      {400, "Bad Request", "", "bad"},
      {503, "Service Unavailable", "Retry-After: 5\r\n", "later"},
      {302, "Found", "Location: /elsewhere\r\n", "moved"},
      {401, "Unauthorized", "WWW-Authenticate: Basic realm=\"x\"\r\n", "who are you"},
  };
  // A fresh server per case gives each case a new port and an empty request list.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    ScriptedServer server({sendBytes(reply(c.status, c.reason, c.headers, c.body))});
    auto receiver = fetch(get(server.url("/service/login")));
    EXPECT_EQ(receiver->summary(), "response " + std::to_string(c.status) + ", data, finish");
    EXPECT_EQ(receiver->body, c.body.toStdString());
    // Gives a client that follows the redirect or retries time to reach the server before the
    // requests are counted.
    runQtFor(20ms);
    EXPECT_EQ(server.requests().size(), 1u) << "followed or repeated";
  }
}

// A body cut short is a failure, never a finish with part of the data. (Qt 6.4 now and
// then reports a reset as a clean end; the client checks the length itself.)
TEST_F(QtHttpClientTest, TransportFaultsAreFailures) {
  struct Case {
    const char* name;
    std::vector<Step> script;
    const char* expected;
    std::string bodyBefore;  // what arrived before the failure
  };
  // The head promises 1000 body bytes. The first two cases send 100 and then end the connection.
  QByteArray promised = head(200, "OK", "", 1000);
  // The 30 ms pause lets the client receive and report the first 100 bytes before the connection
  // ends, so "data" comes before "fail" and bodyBefore is exact. In the last case the banner line
  // is not an HTTP status line.
  std::vector<Case> cases = {
      {"reset in the middle of the body",
       {sendBytes(promised + QByteArray(100, 'a')), pause(30), reset()},
       "response 200, data, fail",
       std::string(100, 'a')},
      {"connection closed before the body is whole",
       {sendBytes(promised + QByteArray(100, 'b')), pause(30), closeConnection()},
       "response 200, data, fail",
       std::string(100, 'b')},
      {"reset before any response", {reset()}, "fail", ""},
      {"garbage instead of HTTP",
       {sendBytes("SSH-2.0-OpenSSH\r\n\r\n"), closeConnection()},
       "fail",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    auto receiver = fetch(get(server.url("/service/courses")));
    EXPECT_EQ(receiver->summary(), c.expected);
    EXPECT_EQ(receiver->body, c.bodyBefore);
    // Every failure must carry some message text.
    EXPECT_FALSE(receiver->error.empty());
  }
}

TEST_F(QtHttpClientTest, ARefusedConnectionIsAFailure) {
  quint16 port;
  {
    // The probe only reserves a free port and gives it up when it leaves scope, so the request
    // goes to a loopback port where nothing is listening.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    port = probe.serverPort();
  }
  auto receiver = fetch(get("http://127.0.0.1:" + std::to_string(port) + "/service/login"));
  EXPECT_EQ(receiver->summary(), "fail");
  EXPECT_FALSE(receiver->error.empty());
}

// An https URL speaks TLS (so a TLS backend is there to check certificates against the
// system's CA store), and a handshake that fails is a transport failure.
TEST_F(QtHttpClientTest, HttpsSpeaksTlsAndAFailedHandshakeIsAFailure) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QByteArray received;
  // A plain TCP server: it keeps the first bytes the client sends and answers with plain HTTP,
  // which cannot complete a TLS handshake.
  QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
    QTcpSocket* socket = server.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &received] {
      received += socket->readAll();
      socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
      socket->disconnectFromHost();
    });
  });
  auto receiver =
      fetch(get("https://127.0.0.1:" + std::to_string(server.serverPort()) + "/service/login"));
  EXPECT_EQ(receiver->summary(), "fail");
  // The first two bytes the client sent are compared with the start of a TLS handshake record, not
  // an HTTP request line.
  ASSERT_GE(received.size(), 2);
  EXPECT_EQ(received[0], '\x16') << "not a TLS handshake";
  EXPECT_EQ(received[1], '\x03');
}

// Only the web: a URL naming a local file or any other scheme is refused, and the
// refusal arrives on the event loop like any failure.
TEST_F(QtHttpClientTest, RefusesUrlsThatAreNotHttpOrHttps) {
  // The empty string is among the URLs that must be refused.
  for (const char* url :
       {"file:///etc/hostname", "qrc:/images/a.png", "data:,hello", "", "ftp://x/y"}) {
    SCOPED_TRACE(url);
    auto receiver = std::make_shared<RecordingReceiver>();
    client.send(get(url), receiver);
    // Like any failure, the refusal is not reported from inside send().
    EXPECT_TRUE(receiver->events.empty());
    ASSERT_TRUE(runQtUntil([&] { return receiver->ended(); }));
    EXPECT_EQ(receiver->summary(), "fail");
  }
}

TEST_F(QtHttpClientTest, TimeOutIsAFailureWhenNothingMovesForThatLong) {
  // 250 ms is the idle limit for all three cases below.
  client.setTimeout(250ms);

  {
    SCOPED_TRACE("the server never answers");
    // An empty script: the request is read but never answered.
    ScriptedServer server({});
    QElapsedTimer clock;
    clock.start();
    auto receiver = fetch(get(server.url("/service/courses")), 3s);
    EXPECT_EQ(receiver->summary(), "fail");
    // At least the timeout and well under the 3 s loop limit, so the failure comes from the
    // client's timer, not from the test giving up.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 2000);
  }
  {
    SCOPED_TRACE("the body stalls half way");
    // Promises 10 bytes, sends 5, then sends nothing more while the connection stays open.
    ScriptedServer server({sendBytes(head(200, "OK", "", 10) + "12345")});
    auto receiver = fetch(get(server.url("/service/courses")), 3s);
    EXPECT_EQ(receiver->summary(), "response 200, data, fail");
    EXPECT_EQ(receiver->body, "12345");
  }
  {
    SCOPED_TRACE("a slow body that keeps coming is not cut off");
    // Five 100 ms pauses add up to about 500 ms, twice the timeout, but no single gap reaches 250
    // ms. Only time with nothing moving may count toward the timeout.
    std::vector<Step> script = {sendBytes(head(200, "OK", "", 5))};
    for (int i = 0; i < 5; ++i) {
      script.push_back(pause(100));
      script.push_back(sendBytes("x"));
    }
    ScriptedServer server(script);
    auto receiver = fetch(get(server.url("/service/courses")), 3s);
    EXPECT_EQ(receiver->summary(), "response 200, data, finish");
    EXPECT_EQ(receiver->body, "xxxxx");
  }
}

// The bytes of a form POST as the server receives them: our method, path, headers and
// body exactly, and of the rest only what Qt itself always adds.
TEST_F(QtHttpClientTest, SendsAFormPostExactlyAsGiven) {
  ScriptedServer server(
      {sendBytes(reply(200, "OK", "Set-Cookie: PHPSESSID=abc; path=/\r\n", "{}"))});
  HttpRequest request;
  request.method = "POST";
  request.url = server.url("/service/login.php?lang=zh");
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  request.body = "account=s101&password=%E5%AF%86&version=1";
  // The returned receiver is discarded; only the server's view of the bytes is checked.
  fetch(request);
  fetch(request);  // the second one would carry the cookie if the client kept any
  ASSERT_EQ(server.requests().size(), 2u);

  for (const QByteArray& received : server.requests()) {
    qsizetype headEnd = received.indexOf("\r\n\r\n");
    // Lines are split on LF only; trimmed() removes the CR left at the end of each line.
    QList<QByteArray> lines = received.left(headEnd).split('\n');
    EXPECT_EQ(lines.takeFirst().trimmed(), "POST /service/login.php?lang=zh HTTP/1.1");
    // Header names are lowercased into a map, so any extra header, such as a Cookie on the second
    // request, makes the comparison below fail.
    std::map<std::string, std::string> headers;
    for (const QByteArray& line : lines) {
      qsizetype colon = line.indexOf(':');
      headers[line.left(colon).toLower().toStdString()] =
          line.mid(colon + 1).trimmed().toStdString();
    }
    // The exact header set: the given Content-Type, a Content-Length of 41 for this body, and the
    // defaults the client sends when none are given.
    std::map<std::string, std::string> expected = {
        {"host", "127.0.0.1:" + server.url("").substr(17)},
        {"content-type", "application/x-www-form-urlencoded"},
        {"content-length", std::to_string(request.body.size())},
        {"accept-encoding", "identity"},
        // Added by Qt whatever we do; the language follows the system locale.
        {"connection", "Keep-Alive"},
        {"user-agent", "Mozilla/5.0"},
        {"accept-language", headers["accept-language"]},
    };
    EXPECT_EQ(headers, expected);
    EXPECT_FALSE(headers["accept-language"].empty());
    // The body must arrive byte for byte, with its percent escapes left as they are.
    EXPECT_EQ(received.mid(headEnd + 4).toStdString(), request.body);
  }
}

TEST_F(QtHttpClientTest, GivenHeadersGoOutAsTheyAre) {
  ScriptedServer server({sendBytes(reply(200, "OK", "", "{}"))});
  HttpRequest request = get(server.url("/a"));
  // The given Accept-Encoding and User-Agent replace the defaults seen in the form POST test, and
  // the two X-Trace values must arrive joined on one line.
  request.headers = {{"Accept-Encoding", "gzip"},
                     {"User-Agent", "Kavro/1.0"},
                     {"X-Trace", "one"},
                     {"X-Trace", "two"}};
  fetch(request);
  ASSERT_EQ(server.requests().size(), 1u);
  QByteArray received = server.requests().front();
  EXPECT_TRUE(received.contains("\r\nAccept-Encoding: gzip\r\n")) << received.toStdString();
  EXPECT_TRUE(received.contains("\r\nUser-Agent: Kavro/1.0\r\n"));
  EXPECT_TRUE(received.contains("\r\nX-Trace: one, two\r\n"));
  EXPECT_FALSE(received.contains("Mozilla"));
  EXPECT_FALSE(received.contains("identity"));
}

TEST_F(QtHttpClientTest, KeepsTheReceiverUntilTheTransferEnds) {
  // A 4-byte body sent as "ab", then a 50 ms pause, then "cd", so the transfer is still running
  // after the block below ends.
  ScriptedServer server({sendBytes(head(200, "OK", "", 4) + "ab"), pause(50), sendBytes("cd")});
  std::weak_ptr<RecordingReceiver> watched;
  bool ended = false;
  {
    // Only this block owns the receiver; once it closes, anything keeping the receiver alive is
    // the client's doing.
    auto receiver = std::make_shared<RecordingReceiver>();
    receiver->on_end = [&ended] { ended = true; };
    watched = receiver;
    client.send(get(server.url("/a")), receiver);
  }
  // Stops at whichever comes first. If the receiver expires before ending, ended stays false and
  // the next assertion fails.
  ASSERT_TRUE(runQtUntil([&] { return ended || watched.expired(); }));
  ASSERT_TRUE(ended) << "the receiver died before its transfer ended";
  // By the time on_end has run and the loop returns, the client must have dropped its reference.
  EXPECT_TRUE(watched.expired()) << "the receiver outlived its transfer";
  EXPECT_EQ(client.activeTransfers(), 0u);
}

TEST_F(QtHttpClientTest, ACancelledTransferIsSilentAndLetsGoOfItsReceiver) {
  struct Case {
    const char* name;
    bool fromResponseCallback;
  };
  for (Case c : {Case{"cancelled after the response", false},
                 Case{"cancelled by the receiver while told the response", true}}) {
    SCOPED_TRACE(c.name);
    // 6 bytes are promised; "abc" comes with the head and "def" 50 ms later.
    ScriptedServer server({sendBytes(head(200, "OK", "", 6) + "abc"), pause(50), sendBytes("def")});
    auto receiver = std::make_shared<RecordingReceiver>();
    std::weak_ptr<RecordingReceiver> watched = receiver;
    HttpClient::TransferId id = client.send(get(server.url("/a")), receiver);
    if (c.fromResponseCallback) {
      // Here the cancel happens inside didReceiveResponse, before any data call, so even "abc"
      // from the same read must not be reported.
      receiver->on_response = [this, id] { client.cancel(id); };
    }
    // Waits for the first event, the response. The cancel below then comes after it, or, in the
    // second case, on an id already cancelled.
    ASSERT_TRUE(runQtUntil([&] { return !receiver->events.empty(); }));
    client.cancel(id);
    client.cancel(id);  // twice is harmless
    // 120 ms is well past the 50 ms pause, so "def" would have arrived if the cancel had not
    // stopped the transfer.
    runQtFor(120ms);
    if (c.fromResponseCallback) {
      EXPECT_EQ(receiver->summary(), "response 200") << "data after the cancel";
    } else {
      // A cancelled transfer reports neither finish nor fail.
      EXPECT_FALSE(receiver->ended()) << receiver->summary();
      EXPECT_EQ(receiver->body.find("def"), std::string::npos) << "data after the cancel";
    }
    EXPECT_EQ(client.activeTransfers(), 0u);
    // Dropping the test's reference must free the receiver, which shows the client let go of it on
    // cancel.
    receiver.reset();
    EXPECT_TRUE(watched.expired());
  }
  client.cancel(987654);  // an unknown id is ignored
}

}  // namespace
}  // namespace kavro

/*
 * Runs the service over HTTP with cpp-httplib through two Listener objects: the client listener
 * and an optional admin listener that serves only loopback peers. configure sets both up the same
 * way, and Impl::routeClient and Impl::routeAdmin give them their routes. POST handlers read the
 * body through readBody, parse it as a form, wrap it in a Call with the request's base URL and
 * peer address, and pass it to the matching Router, whose outcome replyJson sends as JSON. start()
 * routes, binds and runs each listener on its own thread; stop() halts and joins those threads and
 * clears the running flag that wait() blocks on.
 */
#include "server/HttpServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "protocol/ServiceProtocol.h"
#include "server/ClassroomService.h"
#include "server/FormParser.h"
#include "server/Log.h"
#include "server/Reply.h"
#include "server/WorkerPool.h"
#include "service/JsonCodec.h"

namespace kavro::server {

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kHtml = "text/html; charset=utf-8";
// Endpoint names are the request path with this prefix cut off; the client routes below match the
// same path as a regular expression.
constexpr std::string_view kAppPrefix = protocol::kEndpointPath;
// Pending connections the kernel may hold while the workers are busy: a class of
// students connecting at once must not have their connections dropped.
constexpr int kListenBacklog = 1024;

// httplib's server with a longer listen queue than the library's own (5).
class Listener : public httplib::Server {
 public:
  // Calls listen again on the socket httplib has already bound, which resizes its
  // pending-connection queue; before binding svr_sock_ is INVALID_SOCKET and the result is false,
  // so this only works after bind.
  bool raiseBacklog() {
    socket_t sock = svr_sock_;
    return sock != INVALID_SOCKET && ::listen(sock, kListenBacklog) == 0;
  }
};

void replyJson(httplib::Response& res, int httpStatus, const Json& reply) {
  res.status = httpStatus;
  // If the reply cannot be encoded, a fixed server-error JSON body is sent under the same HTTP
  // status.
  res.set_content(JSONRepresentation(reply).value_or(R"({"status":"server error"})"), kJson);
}

bool isLoopback(const std::string& address) {
  // Accepts IPv4 loopback, IPv6 ::1 and its IPv4-mapped form; any address starting with 127.
  // counts.
  return address == "127.0.0.1" || address == "::1" || address == "::ffff:127.0.0.1" ||
         address.starts_with("127.");
}

// The base URL a request reached us by, from its Host header when that is a plain host
// name or address with an optional port.
std::string baseUrlOf(const httplib::Request& req, const std::string& publicURL) {
  if (!publicURL.empty()) return publicURL;
  std::string host = req.get_header_value("Host");
  bool plain = !host.empty() && host.size() < 256;
  for (char ch : host) {
    bool allowed = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                   (ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == ':' || ch == '[' ||
                   ch == ']';
    if (!allowed) plain = false;
  }
  if (!plain) host = req.local_addr + ":" + std::to_string(req.local_port);
  return "http://" + host;
}

// Reads the whole body; false when it is larger than the limit (the status is then 413).
bool readBody(const httplib::Request& req, httplib::Response& res,
              const httplib::ContentReader& reader, std::string& body) {
  bool chunked = req.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
  // Without Content-Length or chunked encoding there is nothing to read: the body stays empty and
  // the request goes on.
  if (!req.has_header("Content-Length") && !chunked) return true;
  bool tooLarge = false;
  // The callback refuses the chunk that would push the body past kMaxBodyBytes, which stops the
  // reader early.
  bool ok = reader([&](const char* data, std::size_t length) {
    if (body.size() + length > HttpServer::kMaxBodyBytes) {
      tooLarge = true;
      return false;
    }
    body.append(data, length);
    return true;
  });
  if (!ok || tooLarge) {
    // When httplib's own payload limit stops the reader it leaves status 413, so that case also
    // gets the too-large reply; any other read failure is answered with 400 and the missing-fields
    // status.
    if (tooLarge || res.status == 413) {
      replyJson(res, 413, statusReply(status::kRequestTooLarge));
    } else {
      replyJson(res, 400, statusReply(status::kMissingFields));
    }
    return false;
  }
  return true;
}

void configure(Listener& listener, std::size_t maxWorkers) {
  // httplib asks this factory for the pool that runs the listener's handlers, so each listener
  // gets its own WorkerPool.
  listener.new_task_queue = [maxWorkers] { return new WorkerPool(8, maxWorkers); };
  listener.set_payload_max_length(HttpServer::kMaxBodyBytes);
  // A kept-alive connection serves up to 1000 requests and closes after 5 idle seconds; read and
  // write timeouts are also in seconds.
  listener.set_keep_alive_max_count(1000);
  listener.set_keep_alive_timeout(5);
  listener.set_read_timeout(10);
  listener.set_write_timeout(10);
  listener.set_tcp_nodelay(true);
  listener.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // A body already written by a handler is kept; otherwise the status becomes a JSON status
    // text, and any status not listed is reported as missing fields.
    if (!res.body.empty()) return;
    std::string_view text = res.status == 404   ? status::kRecordNotFound
                            : res.status == 413 ? status::kRequestTooLarge
                            : res.status == 405 ? status::kMethodNotAllowed
                                                : status::kMissingFields;
    replyJson(res, res.status, statusReply(text));
  });
  // Any exception escaping a handler becomes a 500 JSON reply.
  listener.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        replyJson(res, 500, statusReply(status::kServerError));
      });
}

}  // namespace

// Holds the state of one HttpServer. clientPort and adminPort hold the bound ports, with adminPort
// -1 when there is no admin listener. running is guarded by mutex; start sets it, stop clears it,
// and stopped wakes wait().
struct HttpServer::Impl {
  ClassroomService& service;
  Options options;
  Listener client;
  Listener admin;
  std::thread clientThread;
  std::thread adminThread;
  int clientPort = 0;
  int adminPort = -1;
  std::mutex mutex;
  std::condition_variable stopped;
  bool running = false;

  Impl(ClassroomService& s, Options o) : service(s), options(std::move(o)) {}

  void routeClient() {
    configure(client, options.maxWorkers);
    // Files under /public/ are served straight from the media directory.
    client.set_mount_point("/public", service.media().directory().string());
    client.set_file_extension_and_mimetype_mapping("wav", "audio/wav");
    client.set_file_extension_and_mimetype_mapping("png", "image/png");
    client.set_file_extension_and_mimetype_mapping("txt", "text/plain; charset=utf-8");

    // httplib tries handlers in registration order, so the reset_password GET must come before the
    // pattern that answers every other GET on the app path.
    client.Get("/tw/lookup", [this](const httplib::Request& req, httplib::Response& res) {
      replyJson(res, 200, service.storeLookup().lookup(req.get_param_value("bundleId")));
    });
    client.Get("/index.php/app/reset_password",
               [this](const httplib::Request& req, httplib::Response& res) {
                 res.set_content(service.passwordReset().page(req.get_param_value("token")), kHtml);
               });
    client.Get(
        R"(/index\.php/app/.*)", [this](const httplib::Request& req, httplib::Response& res) {
          std::string name = req.path.substr(kAppPrefix.size());
          // A GET on a real endpoint is 405, since endpoints take only POST; an unknown name is
          // 404.
          bool known = service.router().has(name);
          replyJson(res, known ? 405 : 404,
                    statusReply(known ? status::kMethodNotAllowed : status::kUnknownEndpoint));
        });
    client.Post(R"(/index\.php/app/.*)", [this](const httplib::Request& req, httplib::Response& res,
                                                const httplib::ContentReader& reader) {
      std::string body;
      if (!readBody(req, res, reader, body)) return;
      Form form = FormParser::parse(body);
      std::string name = req.path.substr(kAppPrefix.size());
      // reset_password is the HTML form's POST rather than a Router endpoint, and it answers with
      // a page.
      if (name == "reset_password") {
        res.set_content(service.passwordReset().apply(form), kHtml);
        return;
      }
      // The Call carries the parsed form, the base URL for links in the reply, and the peer
      // address.
      Call call{form, baseUrlOf(req, options.publicURL), req.remote_addr};
      Router::Outcome outcome = service.router().dispatch(name, call);
      replyJson(res, outcome.httpStatus, outcome.reply);
    });
    // Anything else posted is read (so that the connection stays usable) and refused.
    client.Post(".*", [](const httplib::Request& req, httplib::Response& res,
                         const httplib::ContentReader& reader) {
      std::string body;
      if (!readBody(req, res, reader, body)) return;
      replyJson(res, 404, statusReply(status::kUnknownEndpoint));
    });
  }

  void routeAdmin() {
    // The admin pool is capped at 16 workers instead of the client's configured maximum.
    configure(admin, 16);
    // Runs before any admin route: a peer that is not loopback gets 403 and no handler runs, which
    // also covers a listener reached through a non-loopback path.
    admin.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
      if (isLoopback(req.remote_addr)) return httplib::Server::HandlerResponse::Unhandled;
      replyJson(res, 403, statusReply(status::kPermissionDenied));
      return httplib::Server::HandlerResponse::Handled;
    });
    admin.Post(R"(/admin/.*)", [this](const httplib::Request& req, httplib::Response& res,
                                      const httplib::ContentReader& reader) {
      std::string body;
      if (!readBody(req, res, reader, body)) return;
      Form form = FormParser::parse(body);
      Call call{form, baseUrlOf(req, options.publicURL), req.remote_addr};
      Router::Outcome outcome =
          service.adminRouter().dispatch(req.path.substr(std::string("/admin/").size()), call);
      replyJson(res, outcome.httpStatus, outcome.reply);
    });
    admin.Post(".*", [](const httplib::Request& req, httplib::Response& res,
                        const httplib::ContentReader& reader) {
      std::string body;
      if (!readBody(req, res, reader, body)) return;
      replyJson(res, 404, statusReply(status::kUnknownEndpoint));
    });
  }

  // Binds a listener to the port (0: any) and returns the port, or -1.
  static int bind(Listener& listener, const std::string& host, int port) {
    // cpp-httplib sets SO_REUSEPORT, which lets a second service bind the same port and
    // silently take half of the connections. SO_REUSEADDR alone still allows a restart
    // while old connections linger, and makes a taken port an error.
    listener.set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // Port 0 lets the system choose, and bind_to_any_port returns the chosen port or -1; otherwise
    // the requested port is returned on success and -1 on failure.
    int bound = port == 0 ? listener.bind_to_any_port(host)
                          : (listener.bind_to_port(host, port) ? port : -1);
    // A failed backlog raise is only logged; the listener still serves with httplib's shorter
    // queue.
    if (bound > 0 && !listener.raiseBacklog()) Log::error("cannot raise the listen backlog");
    return bound;
  }
};

HttpServer::HttpServer(ClassroomService& service, Options options)
    : impl_(std::make_unique<Impl>(service, std::move(options))) {}

HttpServer::~HttpServer() {
  stop();
}

bool HttpServer::start(std::string& error) {
  Impl& s = *impl_;
  // Routes are installed before binding. The client listener binds first, and if that fails start
  // returns before the admin listener is touched.
  s.routeClient();
  s.clientPort = Impl::bind(s.client, s.options.host, s.options.port);
  if (s.clientPort <= 0) {
    error = "cannot listen on " + s.options.host + ":" + std::to_string(s.options.port);
    return false;
  }
  if (s.options.adminPort >= 0) {
    s.routeAdmin();
    s.adminPort = Impl::bind(s.admin, "127.0.0.1", s.options.adminPort);
    if (s.adminPort <= 0) {
      error = "cannot listen on 127.0.0.1:" + std::to_string(s.options.adminPort) + " (admin)";
      // Closes the client listener, which is already bound but not yet serving, before reporting
      // the admin failure.
      s.client.stop();
      return false;
    }
    // Threads capture the Impl by reference; it lives as long as the HttpServer, whose destructor
    // joins them through stop().
    s.adminThread = std::thread([&s] { s.admin.listen_after_bind(); });
  }
  s.clientThread = std::thread([&s] { s.client.listen_after_bind(); });
  // stop() only reaches a listener once it runs; wait for that, so that a stop right
  // after start cannot be lost.
  for (int i = 0; i < 5000; ++i) {
    // Polls for about 5 seconds at most; if a listener still is not running by then, start returns
    // true anyway.
    if (s.client.is_running() && (s.adminPort < 0 || s.admin.is_running())) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::lock_guard lock(s.mutex);
  // running is set under the same mutex that wait() uses.
  s.running = true;
  return true;
}

void HttpServer::stop() {
  Impl& s = *impl_;
  // Stopping both listeners ends listen_after_bind in their threads, which are then joined; the
  // joinable checks let a second call, or a call after a failed start, skip the joins.
  s.client.stop();
  s.admin.stop();
  if (s.clientThread.joinable()) s.clientThread.join();
  if (s.adminThread.joinable()) s.adminThread.join();
  {
    std::lock_guard lock(s.mutex);
    s.running = false;
  }
  // Notified after the lock is released; every wait() caller then sees running false and returns.
  s.stopped.notify_all();
}

void HttpServer::wait() {
  std::unique_lock lock(impl_->mutex);
  // Returns at once if start never succeeded or stop already ran, since running is then false.
  impl_->stopped.wait(lock, [this] { return !impl_->running; });
}

int HttpServer::port() const {
  // 0 before start and -1 after a failed bind; otherwise the bound port, which is the
  // system-chosen one when Options::port was 0.
  return impl_->clientPort;
}

int HttpServer::adminPort() const {
  // -1 when there is no admin listener.
  return impl_->adminPort;
}

}  // namespace kavro::server

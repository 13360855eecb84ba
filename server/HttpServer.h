#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace kavro::server {

class ClassroomService;

// The service on HTTP: the client's listener and the admin listener, each served by its
// own thread and its own pool of workers (see WorkerPool).
//
// Client listener:
//   POST /index.php/app/<endpoint>   form body in, JSON out (see Router); 404 with a
//                                    JSON status for an unknown endpoint, 413 for a body
//                                    over kMaxBodyBytes
//   GET  /index.php/app/reset_password?token=...   the password-reset page (and its POST)
//   GET  /public/...                 pictures, sounds, avatars, attachments
//   GET  /tw/lookup?bundleId=...     the application-store version lookup
// Admin listener (bound to loopback, and refusing any peer that is not):
//   POST /admin/<command>            the teacher's commands (see Admin)
//
// URLs in replies are written with the host the request named (its Host header), so
// that pictures load whatever address the client used, unless Options::publicURL fixes
// one.
class HttpServer {
 public:
  static constexpr std::size_t kMaxBodyBytes = 10 * 1024 * 1024;

  struct Options {
    std::string host = "127.0.0.1";
    int port = 8080;               // 0: any free port
    int adminPort = 8081;          // 0: any free port; -1: no admin listener
    std::size_t maxWorkers = 512;  // per listener
    std::string publicURL;         // e.g. "https://class.example.org"; empty: from Host
  };

  HttpServer(ClassroomService& service, Options options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds the listeners and starts serving in background threads; false (with the
  // reason in `error`) when a port cannot be bound.
  bool start(std::string& error);
  // Stops both listeners and waits for their threads. Safe to call twice.
  void stop();
  // Blocks until stop() is called from elsewhere (a signal handler thread, the admin).
  void wait();

  int port() const;
  int adminPort() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kavro::server

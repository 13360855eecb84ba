#pragma once

#include <memory>
#include <string>

namespace kavro::server {

class ClassroomService;
class HttpServer;

// The demo classroom service inside another program (the kavro client, the tests): on
// 127.0.0.1, on ports the system picks, served by background threads, with its database
// (kavro.db) and media (public/) in a data directory of its own. The demo data is
// created the first time the directory is used. The service port is kept in the
// directory's "port" file and taken again on the next start while it is free, so that
// a signed-in client finds its server at the same address.
//
//   std::string error;
//   auto server = EmbeddedServer::start(dataDirectory, error);
//   if (!server) ... error says why
//   configuration.setAllServers(server->baseURL());   // "http://127.0.0.1:41523"
//
// stop() (or destruction) stops serving and waits for the threads.
class EmbeddedServer {
 public:
  static std::unique_ptr<EmbeddedServer> start(const std::string& dataDirectory,
                                               std::string& error);
  ~EmbeddedServer();
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;

  int port() const { return port_; }
  // The loopback admin listener (the teacher's commands, `kavro-server admin --port`).
  int adminPort() const { return adminPort_; }
  std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void stop();

  ClassroomService& service() { return *service_; }

 private:
  EmbeddedServer() = default;

  std::unique_ptr<ClassroomService> service_;
  std::unique_ptr<HttpServer> http_;
  int port_ = 0;
  int adminPort_ = 0;
};

}  // namespace kavro::server

#include "server/EmbeddedServer.h"

#include <filesystem>
#include <fstream>

#include "server/ClassroomService.h"
#include "server/HttpServer.h"

namespace kavro::server {

std::unique_ptr<EmbeddedServer> EmbeddedServer::start(const std::string& dataDirectory,
                                                      std::string& error) {
  std::filesystem::path directory(dataDirectory);
  ServiceOptions options;
  options.databasePath = (directory / "kavro.db").string();
  options.mediaDirectory = (directory / "public").string();
  std::unique_ptr<EmbeddedServer> server(new EmbeddedServer());
  server->service_ = ClassroomService::open(options, error);
  if (!server->service_) return nullptr;
  HttpServer::Options http;
  http.host = "127.0.0.1";
  http.adminPort = 0;
  // One student on this machine, or a test's simulated class.
  http.maxWorkers = 512;
  // The client stores the server's address with a signed-in session, so the service
  // comes back on the port it had last time when that port is still free.
  const std::filesystem::path portFile = directory / "port";
  int lastPort = 0;
  if (std::ifstream in(portFile); in) in >> lastPort;
  if (lastPort > 0 && lastPort < 65536) {
    http.port = lastPort;
    server->http_ = std::make_unique<HttpServer>(*server->service_, http);
    std::string ignored;
    if (!server->http_->start(ignored)) server->http_.reset();
  }
  if (!server->http_) {
    http.port = 0;
    server->http_ = std::make_unique<HttpServer>(*server->service_, http);
    if (!server->http_->start(error)) return nullptr;
  }
  server->port_ = server->http_->port();
  server->adminPort_ = server->http_->adminPort();
  if (server->port_ != lastPort) {
    std::ofstream out(portFile, std::ios::trunc);
    out << server->port_ << "\n";
  }
  return server;
}

EmbeddedServer::~EmbeddedServer() {
  stop();
}

void EmbeddedServer::stop() {
  if (http_) http_->stop();
}

}  // namespace kavro::server

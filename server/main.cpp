// kavro-server: the demo classroom service, standalone. See --help.

#include <pthread.h>
#include <signal.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "server/AdminClient.h"
#include "server/ClassroomService.h"
#include "server/DemoData.h"
#include "server/HttpServer.h"
#include "server/Log.h"

namespace {

using namespace kavro::server;

// Printed before AdminClient::usage(), which supplies the command list that the last line
// introduces.
const char* kHelp = R"(kavro-server: the demo classroom service of Kavro.

usage:
  kavro-server [OPTIONS]                  serve the classroom
  kavro-server admin [--host HOST] --port ADMIN_PORT COMMAND [ARGUMENTS]
  kavro-server --help

options:
  --port N          port of the classroom service (default 8080; 0: any free port)
  --host ADDRESS    address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)
  --admin-port N    port of the admin interface, which listens on 127.0.0.1 only
                    (default: the service port + 1; 0: any free port; -1: none)
  --data-dir DIR    where the media files live, under DIR/public (default ./kavro-data)
  --db FILE         the SQLite database (default DIR/kavro.db)
  --public-url URL  base of the URLs in replies (default: the host each request named)
  --workers N       most worker threads per listener (default 512)
  --reset           wipe the database and create the demo classroom again, then serve
  --quiet           log errors only

The demo classroom is created in an empty database. Every demo account's password is
demo1234: demo@kavro.test (the demo student), lin@kavro.test (a second student),
teacher@kavro.test, classmate1..6@kavro.test; pending@kavro.test is not activated yet
(its code: admin codes). There is no mail server: activation codes and password-reset
letters are logged and listed by the admin commands "codes" and "resets".

admin commands (COURSE is a course id or code such as KAVRO-101, USER an id or e-mail):
)";

// adminPortGiven tells parse whether to derive the admin port from the service port.
struct Settings {
  ServiceOptions service;
  HttpServer::Options http;
  bool adminPortGiven = false;
  bool quiet = false;
};

// Accepts only text that std::stoi consumes entirely: "80" passes, while "80x" and "" fail, and
// out-of-range values throw and return false. For "80x", value is still set to 80.
bool parseNumber(const std::string& text, int& value) {
  try {
    std::size_t used = 0;
    value = std::stoi(text, &used);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

// Fills `settings`; false (after saying why) for a bad command line.
bool parse(const std::vector<std::string>& args, Settings& settings) {
  std::string dataDir = "kavro-data";
  std::string db;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as the option's value. An option at the end of the list yields
    // false, which falls through to the bad-option branch.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--reset") {
      settings.service.resetDemoData = true;
    } else if (arg == "--quiet") {
      settings.quiet = true;
    } else if (arg == "--port" && value(text) && parseNumber(text, settings.http.port)) {
    } else if (arg == "--admin-port" && value(text) && parseNumber(text, settings.http.adminPort)) {
      settings.adminPortGiven = true;
    } else if (arg == "--host" && value(settings.http.host)) {
    } else if (arg == "--data-dir" && value(dataDir)) {
    } else if (arg == "--db" && value(db)) {
    } else if (arg == "--public-url" && value(settings.http.publicURL)) {
    } else if (int workers = 0;
               arg == "--workers" && value(text) && parseNumber(text, workers) && workers > 0) {
      settings.http.maxWorkers = static_cast<std::size_t>(workers);
    } else {
      std::cerr << "kavro-server: bad option " << arg << " (see --help)\n";
      return false;
    }
  }
  // A service port outside 0 to 65535, such as --port 70000, ends the program with status 2.
  if (settings.http.port < 0 || settings.http.port > 65535) {
    std::cerr << "kavro-server: bad port\n";
    return false;
  }
  if (!settings.adminPortGiven) {
    // The derived admin port is the service port plus one, so 8080 gives 8081. Port 0 keeps 0 for
    // both, so each picks a free port.
    settings.http.adminPort = settings.http.port == 0 ? 0 : settings.http.port + 1;
  }
  // --db overrides only the database path. Otherwise both paths come from the data directory,
  // giving kavro-data/public and kavro-data/kavro.db by default.
  settings.service.mediaDirectory = (std::filesystem::path(dataDir) / "public").string();
  settings.service.databasePath =
      db.empty() ? (std::filesystem::path(dataDir) / "kavro.db").string() : db;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help and admin are recognised only as the first argument, before any option parsing.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    std::cout << kHelp << AdminClient::usage();
    return 0;
  }
  if (!args.empty() && args[0] == "admin") {
    return AdminClient::run(std::vector<std::string>(args.begin() + 1, args.end()), std::cout,
                            std::cerr);
  }
  Settings settings;
  // Status 2 marks a bad command line, and status 1 marks a start-up failure below.
  if (!parse(args, settings)) return 2;
  Log::setQuiet(settings.quiet);

  // SIGINT and SIGTERM are taken by one thread, which stops the service; every other
  // thread (started below) inherits the blocked mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Ignoring SIGPIPE makes a write to a closed client socket fail with an error instead of ending
  // the process.
  signal(SIGPIPE, SIG_IGN);

  std::string error;
  // On failure, open leaves the reason in error and returns an empty result.
  auto service = ClassroomService::open(settings.service, error);
  if (!service) {
    std::cerr << "kavro-server: " << error << "\n";
    return 1;
  }
  HttpServer http(*service, settings.http);
  if (!http.start(error)) {
    std::cerr << "kavro-server: " << error << "\n";
    return 1;
  }
  std::cerr << "kavro-server: serving http://" << settings.http.host << ":" << http.port();
  if (http.adminPort() > 0) std::cerr << " (admin on 127.0.0.1:" << http.adminPort() << ")";
  std::cerr << ", database " << settings.service.databasePath << std::endl;
  // The thread captures signals and http by reference. Both live in main, which stays in
  // http.wait() until stop() lets it return.
  std::thread([&signals, &http] {
    int received = 0;
    sigwait(&signals, &received);
    http.stop();
  }).detach();
  // Blocks until the server stops, which follows a SIGINT or SIGTERM taken by the thread above.
  http.wait();
  return 0;
}

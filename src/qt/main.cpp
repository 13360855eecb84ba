// The kavro client: the composition root. Builds the platform objects over Qt, the
// application with its delegate and first screen, and either the window that shows them
// or the automation interface that drives them.

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QFile>

#include "account/ChooseServerViewController.h"
#include "account/LoginViewController.h"
#include "app/AppConfiguration.h"
#include "app/AppDelegate.h"
#include "app/NavViewController.h"
#include "app/ScreenContext.h"
#include "app/SessionStore.h"
#include "platform/Localizer.h"
#include "platform/TextMeasurer.h"
#include "posix/PosixKeyValueFile.h"
#include "qt/ArtworkLibrary.h"
#include "qt/ArtworkPictureSource.h"
#include "qt/AutomationMainLoop.h"
#include "qt/Canvas.h"
#include "qt/DeviceToken.h"
#include "qt/LazyMediaPlayerFactory.h"
#include "qt/QtFileSystem.h"
#include "qt/QtHttpClient.h"
#include "qt/QtImageCodec.h"
#include "qt/QtLocalizer.h"
#include "qt/QtMainLoop.h"
#include "qt/QtPushRegistry.h"
#include "qt/QtTextMeasurer.h"
#include "qt/QtUrlOpener.h"
#include "qt/QuitOnSignals.h"
#include "qt/ViewRenderer.h"
#include "shell/Automation.h"
#include "shell/GalleryViewController.h"
#include "shell/ShellOptions.h"
#include "storyboard/Storyboard.h"
#include "ui/ImageCache.h"
#if KAVRO_EMBEDDED_SERVER
#include "server/EmbeddedServer.h"
#endif

namespace kavro {
namespace {

// The automation interface's view of the shell.
class ShellAutomationHost : public AutomationHost {
 public:
  ShellAutomationHost(AutomationMainLoop& loop, Application& app, ViewRenderer& renderer,
                      double scale)
      : loop_(loop), app_(app), renderer_(renderer), scale_(scale) {}
  void runPosted() override { loop_.runPosted(); }
  void runFor(std::chrono::milliseconds duration) override { loop_.runFor(duration); }
  void advanceWallClock(std::chrono::milliseconds by) override { loop_.advanceWallClock(by); }
  bool screenshot(const std::string& path) override {
    return renderer_.renderWindow(app_, scale_, loop_.now())
        .save(QString::fromStdString(path), "PNG");
  }

 private:
  AutomationMainLoop& loop_;
  Application& app_;
  ViewRenderer& renderer_;
  double scale_;
};

// Reads commands from standard input on a thread of its own and hands them to the main
// thread one at a time; a command's answer is written before the next one starts, even
// when it runs the event loop (wait, waitfor). End of input acts as quit.
class CommandReader {
 public:
  CommandReader(QApplication& qt, Automation& automation) : qt_(qt), automation_(automation) {
    thread_ = std::thread([this] {
      std::string line;
      while (std::getline(std::cin, line)) deliver(line);
      deliver("quit");
    });
    thread_.detach();
  }

 private:
  void deliver(std::string line) {
    QMetaObject::invokeMethod(
        &qt_,
        [this, line = std::move(line)] {
          queue_.push_back(line);
          drain();
        },
        Qt::QueuedConnection);
  }
  void drain() {
    if (busy_) return;  // a running command (a wait) will drain on its return
    busy_ = true;
    while (!queue_.empty() && !automation_.wantsQuit()) {
      std::string line = std::move(queue_.front());
      queue_.pop_front();
      std::string answer = automation_.execute(line);
      std::fwrite(answer.data(), 1, answer.size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
    }
    busy_ = false;
    if (automation_.wantsQuit()) qt_.exit(0);
  }

  QApplication& qt_;
  Automation& automation_;
  std::thread thread_;
  std::deque<std::string> queue_;
  bool busy_ = false;
};

std::string dataDirectory(const ShellOptions& options) {
  if (options.dataDirectory) return *options.dataDirectory;
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
}

std::string cachesDirectory(const ShellOptions& options) {
  if (options.dataDirectory) return *options.dataDirectory + "/caches";
  return QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString();
}

int run(int argc, char** argv, const ShellOptions& options) {
  QApplication qt(argc, argv);
  // Qt adopts the system locale for the C library too; the service's numbers ("0.75")
  // are read and written with a point whatever the student's language.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("kavro");
  QApplication::setOrganizationName("Kavro");
  // Stopped from outside, the client still ends through the loop and writes what waits.
  QuitOnSignals quitOnSignals([&qt](int) { qt.exit(0); });

  std::unique_ptr<QtLocalizer> localizer =
      QtLocalizer::forLanguage(options.language, KAVRO_RESOURCES_DIR);
  if (!localizer) {
    std::fprintf(stderr, "kavro: no translation table for %s\n", options.language.c_str());
    return 2;
  }
  QtTextMeasurer measurer;

  std::unique_ptr<AutomationMainLoop> automationLoop;
  std::unique_ptr<QtMainLoop> interactiveLoop;
  MainLoop* loop = nullptr;
  if (options.automation) {
    automationLoop = std::make_unique<AutomationMainLoop>();
    loop = automationLoop.get();
  } else {
    interactiveLoop = std::make_unique<QtMainLoop>();
    loop = interactiveLoop.get();
  }

  std::string data = dataDirectory(options);
  QDir().mkpath(QString::fromStdString(data));
  std::string sessionPath = data + "/session.json";
  PosixKeyValueFile sessionFile(sessionPath);
  // Unsent answers reach the file after the store's quiet delay, timed on this loop.
  SessionStore store(sessionFile, *loop);
  PosixKeyValueFile tokenFile(DeviceToken::pathNextTo(sessionPath));
  QtPushRegistry push(*loop, tokenFile);
  QtFileSystem files(cachesDirectory(options));
  QtImageCodec codec;
  // The picture cache every screen with avatars or question pictures shares.
  ImageCache imageCache(files, codec);
  QtHttpClient http;
  QtUrlOpener opener;
  LazyMediaPlayerFactory mediaPlayers;

  // The server table: every server the embedded service, or --server's URL, then what
  // a servers file (--servers, or servers.json in the data directory) says.
  AppConfiguration configuration;
  if (options.server) configuration.setAllServers(*options.server);
  std::string serversFile = options.serversFile.value_or(data + "/servers.json");
  if (QFile::exists(QString::fromStdString(serversFile))) {
    QFile file(QString::fromStdString(serversFile));
    std::optional<std::string> problem;
    if (!file.open(QIODevice::ReadOnly)) {
      problem = "cannot be read";
    } else {
      problem = configuration.applyServersFile(file.readAll().toStdString());
    }
    if (problem) {
      std::fprintf(stderr, "kavro: %s: %s\n", serversFile.c_str(), problem->c_str());
      if (options.serversFile) return 2;
    }
  } else if (options.serversFile) {
    std::fprintf(stderr, "kavro: %s: no such file\n", serversFile.c_str());
    return 2;
  }
#if KAVRO_EMBEDDED_SERVER
  // Some server of the table is the embedded one: the demo classroom runs in this process,
  // on a loopback port of its own, with its database and media beside the session store.
  std::unique_ptr<server::EmbeddedServer> embedded;
  if (configuration.usesEmbeddedServer()) {
    std::string problem;
    embedded = server::EmbeddedServer::start(data + "/service", problem);
    if (!embedded) {
      std::fprintf(stderr, "kavro: the demo service did not start: %s\n", problem.c_str());
      return 1;
    }
    std::fprintf(stderr, "kavro: demo service at %s (admin port %d)\n", embedded->baseURL().c_str(),
                 embedded->adminPort());
    configuration.resolveEmbeddedServer(embedded->baseURL());
    // The demo service answers the store's version lookup too.
    if (configuration.storeLookupURL.empty()) configuration.storeLookupURL = embedded->baseURL();
  }
#else
  if (configuration.usesEmbeddedServer()) {
    // This build has no demo service: the table keeps the address a separately started
    // kavro-server listens on by default.
    configuration.resolveEmbeddedServer("http://127.0.0.1:8080");
  }
#endif

  Application app(*loop, &opener);
  app.setLocalizer(localizer.get());
  app.setTextMeasurer(&measurer);
  // A tap that asks for a screen this build does not have leaves the screen as it is.
  app.on_missing_segue = [](std::string_view identifier) {
    std::fprintf(stderr, "kavro: no transition named \"%.*s\"\n",
                 static_cast<int>(identifier.size()), identifier.data());
  };
  AppDelegate delegate(app, store, http, configuration, &push);
  delegate.didFinishLaunching();

  ArtworkLibrary artwork;
  ArtworkPictureSource pictures(artwork);
  ViewRenderer renderer(pictures);

  ScreenContext context{app, store, http, *loop};
  context.imageCache = &imageCache;
  context.mediaPlayerFactory = &mediaPlayers;
  registerTransitions(context, configuration);
  std::shared_ptr<ViewController> first;
  if (options.gallery) {
    first = std::make_shared<GalleryViewController>(app, artwork.names());
  } else if (options.chooseServer) {
    first = std::make_shared<ChooseServerViewController>(context, configuration);
  } else {
    first = std::make_shared<LoginViewController>(context, configuration);
  }
  app.setRootViewController(std::make_shared<NavViewController>(app, first));
  app.didBecomeActive();

  if (options.automation) {
    ShellAutomationHost host(*automationLoop, app, renderer, options.scale);
    Automation automation(app, host);
    CommandReader reader(qt, automation);
    int status = qt.exec();
    app.willTerminate();
    std::fflush(stdout);
    // The reader thread may still block on standard input; leave without waiting for it.
    std::_Exit(status);
  }

  Canvas canvas(app, renderer, *loop, options.scale);
  canvas.setWindowTitle("Kavro");
  canvas.setWindowIcon(QIcon(QString(KAVRO_RESOURCES_DIR) + "/icons/kavro.svg"));
  // The application becomes active again whenever its window does, and resigns when the
  // window loses the focus or is hidden.
  bool wasActive = true;
  QObject::connect(&qt, &QGuiApplication::applicationStateChanged, &canvas,
                   [&](Qt::ApplicationState state) {
                     bool active = state == Qt::ApplicationActive;
                     if (active && !wasActive) app.didBecomeActive();
                     if (!active && wasActive) app.willResignActive();
                     wasActive = active;
                   });
  canvas.show();
  int status = qt.exec();
  app.willTerminate();
  return status;
}

}  // namespace
}  // namespace kavro

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  auto options = kavro::ShellOptions::parse(arguments, error);
  if (!options) {
    std::fprintf(stderr, "kavro: %s\n%s", error.c_str(), kavro::ShellOptions::kUsage);
    return 2;
  }
  if (options->help) {
    std::fputs(kavro::ShellOptions::kUsage, stdout);
    return 0;
  }
  // The automation interface needs no display.
  if (options->automation && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
      !std::getenv("WAYLAND_DISPLAY")) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  return kavro::run(argc, argv, *options);
}

#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

namespace kavro::test {

// The one application object of the shell's test binary. Qt allows a single one per
// process, so every test asks for it here; it is made on first use (unless some other
// part of the binary made one already) and kept until the process ends. It is a
// QApplication, so that widgets (the file dialog), fonts and timers all work under the
// offscreen platform.
inline QCoreApplication& qtApplication() {
  if (QCoreApplication* existing = QCoreApplication::instance()) return *existing;
  static int argc = 1;
  static char name[] = "kavro_qt_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

// Makes sure the application exists before the fixture's other members: declare it
// first in a fixture that holds Qt objects (QNetworkAccessManager wants the application
// when it is made).
struct WithQtApplication {
  WithQtApplication() { qtApplication(); }
};

// Runs Qt's event loop until `done` holds or `timeout` has passed; returns done().
// `done` is checked after every event and at least every few milliseconds.
inline bool runQtUntil(const std::function<bool()>& done,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  qtApplication();
  QElapsedTimer clock;
  clock.start();
  QTimer wakeUp;
  wakeUp.start(2);
  while (!done() && clock.elapsed() < timeout.count()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return done();
}

// Runs Qt's event loop for `duration`.
inline void runQtFor(std::chrono::milliseconds duration) {
  qtApplication();
  QEventLoop loop;
  QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace kavro::test

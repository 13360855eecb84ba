/*
 * Uses a self-pipe. The signal handler writes the signal number as one byte into a non-blocking
 * pipe, and a QSocketNotifier on the read end calls readSignal() from the Qt event loop. The pipe
 * ends live in file-scope globals because a handler cannot reach an object. The destructor
 * restores the default handlers before it closes the pipe.
 */
#include "qt/QuitOnSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace kavro {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
int gPipe[2] = {-1, -1};

void writeSignal(int signal) {
  const unsigned char number = static_cast<unsigned char>(signal);
  // Only async-signal-safe calls here; a full pipe means a signal is already waiting.
  [[maybe_unused]] ssize_t written = ::write(gPipe[1], &number, 1);
}

void restoreDefaults() {
  for (int signal : kSignals) std::signal(signal, SIG_DFL);
}

}  // namespace

QuitOnSignals::QuitOnSignals(std::function<void(int)> on_signal)
    : on_signal_(std::move(on_signal)) {
  // Non-blocking, so a write from the handler never blocks. If the pipe cannot be made, no
  // handlers are installed and the signals keep their default actions.
  if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("kavro: no pipe for signals");
    return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readSignal(); });
  struct sigaction action = {};
  action.sa_handler = writeSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals() {
  restoreDefaults();
  notifier_.reset();
  for (int& end : gPipe) {
    if (end >= 0) ::close(end);
    end = -1;
  }
}

void QuitOnSignals::readSignal() {
  unsigned char number = 0;
  if (::read(gPipe[0], &number, 1) != 1) return;
  restoreDefaults();
  // With the notifier disabled, later bytes are never read, so on_signal runs at most once per
  // instance.
  notifier_->setEnabled(false);
  if (on_signal_) on_signal_(number);
}

}  // namespace kavro

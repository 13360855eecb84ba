#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace kavro {

// Turns SIGINT, SIGTERM and SIGHUP into an orderly end of the Qt event loop, so that what
// the shell does after the loop (writing the session store's waiting answers) also runs
// when the client is stopped from a terminal, by `kill` or by the desktop session's
// shutdown. The handler only writes the signal's number into a pipe; the main loop reads
// it and calls `on_signal`. Once a signal has arrived the default actions come back, so a
// second one ends a client that hangs on its way out.
//
// One instance at a time: the handlers are process-wide.
class QuitOnSignals {
 public:
  explicit QuitOnSignals(std::function<void(int signal)> on_signal);
  ~QuitOnSignals();
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

 private:
  void readSignal();

  std::function<void(int)> on_signal_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kavro

#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>

#include "platform/MainLoop.h"

class QTimer;

namespace kavro {

// The main loop over Qt's event loop, for the thread that makes it (the GUI thread).
//
// post() queues a call on Qt's event queue, so posted tasks run in posting order, after
// the events already queued; it may be called from any thread and the task still runs
// on the loop's thread. postDelayed() starts a precise single-shot timer (it never fires
// early); timers due at the same moment run in the order they were made. postDelayed()
// and cancel() belong to the loop's thread. Tasks still pending when the loop is
// destroyed never run.
//
// The loop has its own clock: Qt's monotonic clock plus an offset that only grows.
// advanceWallClock() moves both now() and the timers forward, as if that much time had
// passed at once: timers that fall due run (posted in the order of their moments), the
// others keep their remaining time. This is what the automation interface's `advance`
// command uses, so that a keep-login expiry can be reached without waiting.
class QtMainLoop : public MainLoop {
 public:
  QtMainLoop();
  ~QtMainLoop() override;
  QtMainLoop(const QtMainLoop&) = delete;
  QtMainLoop& operator=(const QtMainLoop&) = delete;

  void post(Task task) override;
  TimerId postDelayed(std::chrono::milliseconds delay, Task task) override;
  void cancel(TimerId id) override;
  // The system's wall clock plus what advanceWallClock() has added.
  Date now() const override;

  // Moves the wall clock and the timers forward by `by` (a negative or zero amount is
  // ignored). Timers that become due are posted; the caller runs the event loop to run
  // them.
  void advanceWallClock(std::chrono::milliseconds by);

  // Tasks posted and not yet run (timers not counted), for callers that run the loop
  // until it is idle.
  std::size_t pendingTasks() const { return pending_.load(); }

 private:
  struct Timer {
    std::chrono::nanoseconds due;  // on the loop's clock
    Task task;
    QTimer* timer = nullptr;  // owned through context_
  };

  std::chrono::nanoseconds loopClock() const;
  void fire(TimerId id);

  // The receiver of queued calls and the parent of the timers: destroying it drops the
  // calls still queued.
  std::unique_ptr<QObject> context_;
  std::map<TimerId, Timer> timers_;
  TimerId nextTimer_ = 1;
  std::chrono::milliseconds offset_{0};
  std::atomic<std::size_t> pending_{0};
};

}  // namespace kavro

/*
 * Runs the client's tasks under automation. Posted tasks travel through Qt's queued invocation,
 * while delayed tasks wait in a map ordered by virtual due time and id and run only when runPosted
 * finds them due. runFor advances virtual time in real waits of at most 10 ms and drains
 * everything after each step, so timers fire in virtual-time order alongside real network events.
 */
#include "qt/AutomationMainLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace kavro {

AutomationMainLoop::AutomationMainLoop() : start_(std::chrono::system_clock::now()) {}

void AutomationMainLoop::post(Task task) {
  QMetaObject::invokeMethod(
      this,
      [this, task = std::move(task)] {
        // The counter lets runPosted tell whether a pass ran any posted task.
        ++postedRuns_;
        task();
      },
      Qt::QueuedConnection);
}

MainLoop::TimerId AutomationMainLoop::postDelayed(std::chrono::milliseconds delay, Task task) {
  TimerId id = nextTimer_++;
  // A negative delay is treated as zero; since ids only grow, the id in the key keeps tasks with
  // equal due times in posting order.
  timers_.emplace(std::make_pair(elapsed_ + std::max(delay, std::chrono::milliseconds(0)), id),
                  std::move(task));
  return id;
}

void AutomationMainLoop::cancel(TimerId id) {
  // The map is ordered by time, so finding an id takes a linear scan; an unknown or already-run id
  // is ignored.
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->first.second == id) {
      timers_.erase(it);
      return;
    }
  }
}

bool AutomationMainLoop::runDueTimers() {
  bool ran = false;
  while (!timers_.empty() && timers_.begin()->first.first <= elapsed_) {
    // The task is moved out and its entry erased before it runs, so the task may post or cancel
    // timers freely.
    Task task = std::move(timers_.begin()->second);
    timers_.erase(timers_.begin());
    task();
    ran = true;
  }
  return ran;
}

void AutomationMainLoop::runPosted() {
  // Bounded, so that a task that keeps posting itself cannot hang the interface.
  for (int pass = 0; pass < 1000; ++pass) {
    std::uint64_t before = postedRuns_;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    bool timers = runDueTimers();
    // Stops after the first pass in which neither a posted task nor a timer ran.
    if (postedRuns_ == before && !timers) return;
  }
}

void AutomationMainLoop::runFor(std::chrono::milliseconds duration) {
  constexpr std::chrono::milliseconds kStep{10};
  auto target = elapsed_ + duration;
  runPosted();
  while (elapsed_ < target) {
    // For example, a duration of 25 ms is taken in steps of 10, 10 and 5 ms.
    auto step = std::min(kStep, target - elapsed_);
    QEventLoop wait;
    QTimer::singleShot(static_cast<int>(step.count()), &wait, &QEventLoop::quit);
    wait.exec();
    elapsed_ += step;
    runPosted();
  }
}

}  // namespace kavro

/*
 * Runs the platform main loop on Qt's event loop. post() queues lambdas on a private QObject, and
 * postDelayed() keeps each task in a map keyed by an increasing id, next to a single-shot QTimer
 * parented to that object. A timeout calls fire(), which removes the entry before running the
 * task, so the task may add or cancel timers. Due moments are kept on the loop clock, which is
 * steady time plus offset_. advanceWallClock() raises that offset, reposts the tasks that are now
 * due and restarts the other timers for their remaining time.
 */
#include "qt/QtMainLoop.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace kavro {

namespace {

// Rounds up so that a restarted timer never fires before its due moment: 1.2 ms becomes 2 ms.
std::chrono::milliseconds roundUp(std::chrono::nanoseconds duration) {
  return std::chrono::ceil<std::chrono::milliseconds>(duration);
}

}  // namespace

QtMainLoop::QtMainLoop() : context_(std::make_unique<QObject>()) {}

QtMainLoop::~QtMainLoop() = default;

void QtMainLoop::post(Task task) {
  ++pending_;
  QMetaObject::invokeMethod(
      context_.get(),
      [this, task = std::move(task)] {
        --pending_;
        task();
      },
      Qt::QueuedConnection);
}

MainLoop::TimerId QtMainLoop::postDelayed(std::chrono::milliseconds delay, Task task) {
  // A negative delay counts as zero, so the due moment is never before the moment of the call.
  delay = std::max(delay, std::chrono::milliseconds(0));
  TimerId id = nextTimer_++;
  auto* timer = new QTimer(context_.get());
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer, &QTimer::timeout, context_.get(), [this, id] { fire(id); });
  timers_.emplace(id, Timer{loopClock() + delay, std::move(task), timer});
  timer->start(delay);
  return id;
}

void QtMainLoop::cancel(TimerId id) {
  auto found = timers_.find(id);
  if (found == timers_.end()) return;
  found->second.timer->stop();
  found->second.timer->deleteLater();
  timers_.erase(found);
}

Date QtMainLoop::now() const {
  return std::chrono::time_point_cast<Date::duration>(std::chrono::system_clock::now() + offset_);
}

void QtMainLoop::advanceWallClock(std::chrono::milliseconds by) {
  if (by <= std::chrono::milliseconds(0)) return;
  offset_ += by;
  auto moment = loopClock();
  std::vector<std::pair<std::chrono::nanoseconds, TimerId>> due;
  for (auto& [id, timer] : timers_) {
    if (timer.due <= moment) {
      due.emplace_back(timer.due, id);
    } else {
      timer.timer->start(roundUp(timer.due - moment));
    }
  }
  // The pairs sort by due moment and then by id, so timers due at the same moment post in creation
  // order: ids 3 and 5 both due post 3 first.
  std::sort(due.begin(), due.end());
  for (const auto& entry : due) {
    auto found = timers_.find(entry.second);
    // The task is taken out before cancel() erases the entry, and it is posted rather than run, so
    // it runs only when the caller spins the event loop.
    Task task = std::move(found->second.task);
    cancel(entry.second);
    post(std::move(task));
  }
}

std::chrono::nanoseconds QtMainLoop::loopClock() const {
  return std::chrono::steady_clock::now().time_since_epoch() + offset_;
}

void QtMainLoop::fire(TimerId id) {
  auto found = timers_.find(id);
  if (found == timers_.end()) return;
  Task task = std::move(found->second.task);
  found->second.timer->deleteLater();
  timers_.erase(found);
  task();
}

}  // namespace kavro

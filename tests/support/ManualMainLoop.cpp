/*
 * Implements the virtual-time main loop. Posted tasks wait in a queue, and timers wait in a map
 * keyed by due time and then id, so begin() is always the earliest timer, with ties fired in
 * creation order. runUntilIdle drains posted tasks before running each timer that is already due.
 * advance steps virtual time to each timer's due moment in turn, and then to the target.
 */
#include "support/ManualMainLoop.h"

#include <algorithm>

namespace kavro::test {

MainLoop::TimerId ManualMainLoop::postDelayed(std::chrono::milliseconds delay, Task task) {
  TimerId id = nextTimer_++;
  // A negative delay is clamped to zero, so the timer is due at once and runs on the next
  // runUntilIdle.
  if (delay.count() < 0) delay = std::chrono::milliseconds(0);
  timers_.emplace(std::make_pair(elapsed_ + delay, id), std::move(task));
  return id;
}

// The map is keyed by due time, so cancel searches it for the id. An unknown or already fired id
// leaves the map unchanged.
void ManualMainLoop::cancel(TimerId id) {
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->first.second == id) {
      timers_.erase(it);
      return;
    }
  }
}

std::size_t ManualMainLoop::runUntilIdle() {
  std::size_t ran = 0;
  // Timers that are already due run too (a delay of zero).
  for (;;) {
    // Posted tasks come first, so work that a timer posts runs before the next due timer.
    if (!posted_.empty()) {
      Task task = std::move(posted_.front());
      posted_.pop_front();
      task();
      ++ran;
      continue;
    }
    auto due = timers_.begin();
    if (due != timers_.end() && due->first.first <= elapsed_) {
      // The task is moved out and erased before it runs, so it can add or cancel timers without
      // invalidating the iterator.
      Task task = std::move(due->second);
      timers_.erase(due);
      task();
      ++ran;
      continue;
    }
    return ran;
  }
}

void ManualMainLoop::advance(std::chrono::milliseconds by) {
  auto target = elapsed_ + by;
  runUntilIdle();
  // For example, advancing 100 ms from 0 with timers due at 30 and 70: time stops at 30, then at
  // 70, then settles at 100. The max keeps time from moving backwards.
  while (!timers_.empty() && timers_.begin()->first.first <= target) {
    elapsed_ = std::max(elapsed_, timers_.begin()->first.first);
    runUntilIdle();
  }
  elapsed_ = target;
  runUntilIdle();
}

}  // namespace kavro::test

#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <utility>

#include "platform/MainLoop.h"

namespace kavro::test {

// A main loop with virtual time for deterministic tests. Nothing runs until the test
// says so: runUntilIdle() runs every posted task (and what those post in turn), and
// advance() moves virtual time forward, firing timers in the order they fall due.
class ManualMainLoop : public MainLoop {
 public:
  // A fixed start on the wall clock, so that dates in tests are reproducible.
  static constexpr std::chrono::seconds kStart{1'800'000'000};

  explicit ManualMainLoop(Date start = Date(kStart)) : wallStart_(start) {}

  void post(Task task) override { posted_.push_back(std::move(task)); }
  TimerId postDelayed(std::chrono::milliseconds delay, Task task) override;
  void cancel(TimerId id) override;
  Date now() const override { return wallStart_ + elapsed_; }

  // Runs posted tasks until none are left; returns how many ran.
  std::size_t runUntilIdle();
  // Moves time forward, running each timer when its moment comes (and everything it
  // posts) before moving on to the next.
  void advance(std::chrono::milliseconds by);
  // Moves the wall clock alone, as if the device's clock was changed.
  void shiftWallClock(std::chrono::milliseconds by) { wallStart_ += by; }

  std::size_t pendingTasks() const { return posted_.size(); }
  std::size_t pendingTimers() const { return timers_.size(); }
  std::chrono::milliseconds elapsed() const { return elapsed_; }

 private:
  Date wallStart_;
  std::chrono::milliseconds elapsed_{0};
  std::deque<Task> posted_;
  // Keyed by due time, then by creation order.
  std::map<std::pair<std::chrono::milliseconds, TimerId>, Task> timers_;
  TimerId nextTimer_ = 1;
};

}  // namespace kavro::test

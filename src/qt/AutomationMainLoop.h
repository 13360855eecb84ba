#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <map>
#include <utility>

#include "platform/MainLoop.h"

namespace kavro {

// The main loop of the automation interface. Posted tasks go through Qt's event queue
// (so network replies, which Qt delivers as events, mix in as they would), but time
// only moves when the automation says so: delayed tasks fall due in virtual time, which
// advances during runFor, and the wall clock can be moved forward on its own.
class AutomationMainLoop : public QObject, public MainLoop {
 public:
  AutomationMainLoop();

  void post(Task task) override;
  TimerId postDelayed(std::chrono::milliseconds delay, Task task) override;
  void cancel(TimerId id) override;
  Date now() const override { return start_ + elapsed_ + wallOffset_; }

  // Runs every posted task and every timer already due, and what those post, until
  // none are left.
  void runPosted();
  // Lets `duration` pass, in real time too, so that replies on their way arrive.
  void runFor(std::chrono::milliseconds duration);
  void advanceWallClock(std::chrono::milliseconds by) { wallOffset_ += by; }

 private:
  bool runDueTimers();

  Date start_;
  std::chrono::milliseconds elapsed_{0};
  std::chrono::milliseconds wallOffset_{0};
  std::map<std::pair<std::chrono::milliseconds, TimerId>, Task> timers_;
  TimerId nextTimer_ = 1;
  std::uint64_t postedRuns_ = 0;
};

}  // namespace kavro

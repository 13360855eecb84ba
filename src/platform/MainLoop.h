#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/Date.h"

namespace kavro {

// The main thread's event loop. Everything the system does runs in tasks on it:
// replies of the network, timers of animations and the screens' own work.
class MainLoop {
 public:
  using Task = std::function<void()>;
  using TimerId = std::uint64_t;

  virtual ~MainLoop() = default;

  // Runs `task` after the tasks already posted.
  virtual void post(Task task) = 0;
  // Runs `task` once `delay` has passed; the id cancels it.
  virtual TimerId postDelayed(std::chrono::milliseconds delay, Task task) = 0;
  // A cancelled or already run timer is ignored.
  virtual void cancel(TimerId id) = 0;
  // The wall clock: what dates in the session store are compared with.
  virtual Date now() const = 0;
};

}  // namespace kavro

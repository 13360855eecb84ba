#pragma once

#include <chrono>
#include <functional>

#include "platform/Date.h"
#include "platform/MainLoop.h"

namespace kavro {

// Animated changes. A change with a duration sets its final values at once; views
// record where they came from, so the shell can draw the values in between, and the
// completion runs on the main loop once the duration has passed.
class Animation {
 public:
  // Durations the screens use.
  static constexpr double kFlash = 0.1;
  static constexpr double kMove = 0.3;
  static constexpr double kSlide = 0.5;
  static constexpr double kNavigation = 0.35;

  // Runs `changes` now and `completion(true)` after `seconds` on the loop. With a
  // duration of 0 nothing is recorded and the completion is still posted.
  static void animate(MainLoop& loop, double seconds, const std::function<void()>& changes,
                      std::function<void(bool finished)> completion = {});

  // The animation whose changes are being made right now, if any.
  struct Transaction {
    Date start;
    double duration;
  };
  static const Transaction* current();
};

}  // namespace kavro

/*
 * Runs an animation's changes while a thread-local pointer names its transaction, so views changed
 * inside can read current(), then posts the completion after the rounded duration.
 */
#include "toolkit/Animation.h"

namespace kavro {

namespace {
thread_local const Animation::Transaction* tCurrent = nullptr;
}

void Animation::animate(MainLoop& loop, double seconds, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion) {
  Transaction transaction{loop.now(), seconds};
  // Saved so that a nested call restores the outer transaction; with zero seconds the outer one
  // stays current during the changes.
  const Transaction* outer = tCurrent;
  if (seconds > 0) tCurrent = &transaction;
  if (changes) changes();
  tCurrent = outer;
  auto delay = std::chrono::milliseconds(static_cast<long long>(seconds * 1000 + 0.5));
  if (completion) {
    loop.postDelayed(delay, [completion = std::move(completion)] { completion(true); });
  }
}

const Animation::Transaction* Animation::current() {
  return tCurrent;
}

}  // namespace kavro

/*
 * Converts the system clock to whole epoch seconds and formats epoch seconds as local time in a
 * fixed-width "YYYY-MM-DD HH:MM:SS" text, which sorts in time order when compared as text.
 */
#include "server/Clock.h"

#include <chrono>
#include <ctime>

namespace kavro::server {

std::int64_t Clock::nowEpoch() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string Clock::nowText() {
  return text(nowEpoch());
}

std::string Clock::text(std::int64_t epochSeconds) {
  std::time_t when = static_cast<std::time_t>(epochSeconds);
  std::tm local{};
  localtime_r(&when, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}

}  // namespace kavro::server

#pragma once

#include <cstdint>
#include <string>

namespace kavro::server {

// Times as the service stores and shows them: local time, "YYYY-MM-DD HH:MM:SS".
class Clock {
 public:
  static std::int64_t nowEpoch();
  static std::string nowText();
  // The time `secondsFromNow` from now (negative for the past), as text.
  static std::string text(std::int64_t epochSeconds);
  static std::string textFromNow(std::int64_t secondsFromNow) {
    return text(nowEpoch() + secondsFromNow);
  }
  // The date part, "YYYY-MM-DD", of a stored time.
  static std::string datePart(const std::string& storedTime) { return storedTime.substr(0, 10); }
};

}  // namespace kavro::server

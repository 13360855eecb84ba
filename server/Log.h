#pragma once

#include <string_view>

namespace kavro::server {

// The service's log: one line per event on standard error, with the local time. There is
// no mail server, so activation codes and password-reset letters are written here (and
// kept in the database for the admin interface).
class Log {
 public:
  static void info(std::string_view line);
  static void error(std::string_view line);
  // Off while tests and benchmarks run many requests; errors are always written.
  static void setQuiet(bool quiet);
};

}  // namespace kavro::server

#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kavro::server {

// `kavro-server admin [--host H] --port N COMMAND ARGUMENTS...`: sends one command of
// the admin interface (see Admin) and prints its reply. Returns the process exit code:
// 0 when the reply's status is "OK", 1 when it is not, 2 for a usage error or when the
// service cannot be reached.
class AdminClient {
 public:
  static int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
  // The commands with their arguments, one per line, for --help.
  static std::string usage();
};

// A value percent-escaped for a form body (everything but letters, digits and -._~).
std::string formEscape(const std::string& value);

}  // namespace kavro::server

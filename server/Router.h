#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "server/Call.h"
#include "service/Json.h"

namespace kavro::server {

using EndpointHandler = std::function<Json(const Call&)>;

// Endpoints by name. dispatch() never throws: an unknown name is a 404 with a JSON
// status, and a handler that throws (a database failure, a bug) gives a 500 with the
// status "server error" and leaves the store as its transaction left it (rolled back).
class Router {
 public:
  struct Outcome {
    int httpStatus = 200;
    Json reply;
  };

  void add(std::string name, EndpointHandler handler);
  bool has(std::string_view name) const;
  Outcome dispatch(std::string_view name, const Call& call) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, EndpointHandler, std::less<>> handlers_;
};

}  // namespace kavro::server

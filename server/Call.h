#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/Form.h"

namespace kavro::server {

// One request to an endpoint: its form fields, and the base URL ("http://host:port") the
// request reached the service by, with which the reply writes the URLs of pictures,
// sounds and files. Pictures are stored by their path under the service ("/public/...")
// and become URLs only here, so they stay right whatever address the service is given.
struct Call {
  const Form& form;
  std::string baseURL;
  // The peer's address, for the admin interface's loopback rule.
  std::string remoteAddress;

  std::string url(std::string_view path) const { return baseURL + std::string(path); }
  std::string url(const std::string& path) const { return baseURL + path; }
  std::string url(const char* path) const { return baseURL + path; }
  std::optional<std::string> url(const std::optional<std::string>& path) const {
    if (!path || path->empty()) return std::nullopt;
    return url(*path);
  }
};

}  // namespace kavro::server

#pragma once

#include <string>

#include "server/ServiceContext.h"
#include "service/Json.h"

namespace kavro::server {

// The application store's version lookup ("/tw/lookup?bundleId=..."), answered the way
// the store answers it: `resultCount` and `results`, whose first record carries the
// current `version` of the client with that bundle identifier. An unknown identifier
// gives no result.
class StoreLookup {
 public:
  explicit StoreLookup(const ServiceSettings& settings) : settings_(settings) {}
  Json lookup(const std::string& bundleId) const;

 private:
  const ServiceSettings& settings_;
};

}  // namespace kavro::server

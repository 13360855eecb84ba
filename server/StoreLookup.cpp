/*
 * Answers a store version lookup with one result carrying the configured client version when the
 * bundle identifier matches the configured one, and with an empty list otherwise.
 */
#include "server/StoreLookup.h"

namespace kavro::server {

Json StoreLookup::lookup(const std::string& bundleId) const {
  Json results = Json::array();
  if (bundleId == settings_.bundleIdentifier) {
    results.push_back(Json::object(
        {{"bundleId", bundleId}, {"trackName", "Kavro"}, {"version", settings_.clientVersion}}));
  }
  return Json::object(
      {{"resultCount", static_cast<std::int64_t>(results.size())}, {"results", results}});
}

}  // namespace kavro::server

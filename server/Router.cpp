/*
 * Looks up handlers by name in a sorted map and runs one per call, so every call ends as an HTTP
 * status with a JSON object, even when the handler fails.
 */
#include "server/Router.h"

#include <exception>

#include "server/Log.h"
#include "server/Reply.h"

namespace kavro::server {

// Adding a name that is already present replaces its handler.
void Router::add(std::string name, EndpointHandler handler) {
  handlers_[std::move(name)] = std::move(handler);
}

bool Router::has(std::string_view name) const {
  return handlers_.find(name) != handlers_.end();
}

Router::Outcome Router::dispatch(std::string_view name, const Call& call) const {
  auto it = handlers_.find(name);
  if (it == handlers_.end()) return {404, statusReply(status::kUnknownEndpoint)};
  try {
    Json reply = it->second(call);
    // A handler whose reply is not a JSON object counts as a failure and gets a 500, without a log
    // line.
    if (!reply.isObject()) return {500, statusReply(status::kServerError)};
    return {200, std::move(reply)};
  } catch (const std::exception& e) {
    Log::error(std::string(name) + ": " + e.what());
  } catch (...) {
    Log::error(std::string(name) + ": unknown failure");
  }
  return {500, statusReply(status::kServerError)};
}

// Names come out in sorted order, as the map keeps them.
std::vector<std::string> Router::names() const {
  std::vector<std::string> names;
  for (const auto& [name, handler] : handlers_) names.push_back(name);
  return names;
}

}  // namespace kavro::server

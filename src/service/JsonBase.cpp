/*
 * Keeps a codec component's error trace as a plain vector and hands out JsonError views of it.
 * Each call that makes errors copies the trace once into a shared snapshot, so errors already
 * handed out keep their entries after the trace grows or is cleared.
 */
#include "service/JsonBase.h"

#include <memory>

namespace kavro {

const std::string& JsonError::description() const {
  static const std::string kNone;
  return trace_ ? (*trace_)[index_].description : kNone;
}

std::optional<JsonError> JsonError::underlying() const {
  if (!trace_ || index_ == 0) return std::nullopt;
  return JsonError(trace_, index_ - 1);
}

void JsonBase::addErrorWithCode(JsonErrorCode code, std::string description) {
  trace_.push_back(JsonErrorEntry{code, std::move(description)});
}

std::optional<std::vector<JsonError>> JsonBase::errorTrace() const {
  if (trace_.empty()) return std::nullopt;
  auto shared = std::make_shared<const std::vector<JsonErrorEntry>>(trace_);
  std::vector<JsonError> errors;
  errors.reserve(trace_.size());
  // Each error points into the same snapshot at its own position, so the chain of underlying
  // errors needs no further copies.
  for (std::size_t i = 0; i < trace_.size(); ++i) errors.emplace_back(shared, i);
  return errors;
}

std::optional<JsonError> JsonBase::lastError() const {
  if (trace_.empty()) return std::nullopt;
  auto shared = std::make_shared<const std::vector<JsonErrorEntry>>(trace_);
  return JsonError(shared, trace_.size() - 1);
}

}  // namespace kavro

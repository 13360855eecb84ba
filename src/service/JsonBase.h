#pragma once

#include <optional>
#include <string>
#include <vector>

#include "service/JsonError.h"

namespace kavro {

// State shared by the parser, the writer and the facade: the error trace of the last
// top-level call, the nesting limit and the current nesting depth.
class JsonBase {
 public:
  static constexpr unsigned kDefaultMaxDepth = 512;

  // Nesting limit; 0 means no limit (the parser still stops at a safety limit of a
  // million levels).
  unsigned maxDepth() const { return maxDepth_; }
  void setMaxDepth(unsigned maxDepth) { maxDepth_ = maxDepth; }
  unsigned depth() const { return depth_; }

  // The errors since the last clear, innermost first; nothing when there were none.
  std::optional<std::vector<JsonError>> errorTrace() const;
  const std::vector<JsonErrorEntry>& errorEntries() const { return trace_; }
  bool hasErrors() const { return !trace_.empty(); }
  std::optional<JsonError> lastError() const;

  void addErrorWithCode(JsonErrorCode code, std::string description);
  void clearErrorTrace() { trace_.clear(); }

 protected:
  void copyErrorTrace(const JsonBase& from) { trace_ = from.trace_; }

  unsigned maxDepth_ = kDefaultMaxDepth;
  unsigned depth_ = 0;

 private:
  std::vector<JsonErrorEntry> trace_;
};

}  // namespace kavro

#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

// One entry of a codec's error trace.
struct JsonErrorEntry {
  int code = 0;
  std::string description;
  friend bool operator==(const JsonErrorEntry&, const JsonErrorEntry&) = default;
};

// An error of the JSON codec. A failed parse or write leaves a trace of errors,
// innermost first; each error after the first carries the one before it as its
// underlying error. Errors share one immutable copy of their trace, so handing one out
// is cheap and the chain of underlying errors stays valid on its own.
class JsonError {
 public:
  static constexpr std::string_view kDomain = "org.kavro.json.ErrorDomain";

  JsonError() = default;
  JsonError(std::shared_ptr<const std::vector<JsonErrorEntry>> trace, std::size_t index)
      : trace_(std::move(trace)), index_(index) {}

  std::string_view domain() const { return kDomain; }
  int code() const { return trace_ ? (*trace_)[index_].code : 0; }
  const std::string& description() const;
  // The error before this one in its trace; nothing for the first.
  std::optional<JsonError> underlying() const;

 private:
  std::shared_ptr<const std::vector<JsonErrorEntry>> trace_;
  std::size_t index_ = 0;
};

}  // namespace kavro

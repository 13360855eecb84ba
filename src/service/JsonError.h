#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro {

// What went wrong in the JSON codec. The numbers are part of the codec's traces (logged
// and compared as "CODE MESSAGE" lines) and stay as they are.
enum class JsonErrorCode : int {
  None = 0,
  Unsupported = 1,       // a value the writer cannot write
  BadNumber = 2,         // a malformed number
  UnexpectedToken = 3,   // something other than what the grammar expects here
  NotJson = 4,           // a fragment where a document is wanted, or no JSON type at all
  ControlCharacter = 5,  // an unescaped control character in a string
  BrokenUnicode = 6,     // a bad \u escape or surrogate pair
  NestedTooDeep = 7,     // past the nesting limit
  IllegalEscape = 8,     // a backslash before a letter that escapes nothing
  TrailingComma = 9,     // a comma before the closing bracket or brace
  TrailingGarbage = 10,  // more after a complete document
  EndOfInput = 11,       // the input ends inside a value
  NoInput = 12,          // no input at all
};

// The code's number, as traces show it.
constexpr int errorNumber(JsonErrorCode code) {
  return static_cast<int>(code);
}

// One entry of a codec's error trace.
struct JsonErrorEntry {
  JsonErrorCode code = JsonErrorCode::None;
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
  JsonErrorCode code() const { return trace_ ? (*trace_)[index_].code : JsonErrorCode::None; }
  const std::string& description() const;
  // The error before this one in its trace; nothing for the first.
  std::optional<JsonError> underlying() const;

 private:
  std::shared_ptr<const std::vector<JsonErrorEntry>> trace_;
  std::size_t index_ = 0;
};

}  // namespace kavro

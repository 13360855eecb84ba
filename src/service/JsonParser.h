#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "service/Json.h"
#include "service/JsonBase.h"

namespace kavro {

// A strict, hand-written JSON parser with a nesting limit and an error trace.
//
// Input is UTF-8 and ends at its first NUL byte (a std::string always has one after
// its last character). Input that is not valid UTF-8 is treated as no input at all.
// The parser keeps its own stack of open containers instead of recursing, so that
// even with no nesting limit a hostile reply cannot exhaust the call stack. What it
// allocates grows with the input's size; the safety limit on nesting below bounds the
// error trace that a failure far down leaves (one error per open level).
//
// On failure every entry point returns the absent value and leaves the trace.
class JsonParser : public JsonBase {
 public:
  // Even with no nesting limit (maxDepth 0) nesting stops here, with "Nested too deep".
  static constexpr unsigned kSafetyDepthLimit = 1'000'000;

  // The top value must be an object or an array.
  Json objectWithString(const std::string& text);
  Json objectWithString(const char* text);  // nullptr: no input
  // The top value may be of any kind.
  Json fragmentWithString(const std::string& text);
  Json fragmentWithString(const char* text);  // nullptr: no input

 private:
  struct Frame {
    bool isObject;
    std::size_t base;     // first element (array) or member (object) of this container
    std::size_t pending;  // object: the member whose value is being scanned
  };

  Json parse(const char* input, std::size_t length);
  Json requireContainer(Json value);
  bool scanDocument(Json& result);
  bool scanScalar(Json& value);
  bool scanNumber(Json& value);
  bool scanString(std::string& out);
  bool scanUnicodeEscape(std::string& out);
  bool scanHexQuad(unsigned& value);
  bool enterContainer(bool isObject);
  Json closeArray();
  Json closeObject();
  // Where the next value goes: the result, the pending member or a new element.
  Json& slot(Json& result) {
    if (frames_.empty()) return result;
    const Frame& f = frames_.back();
    if (f.isObject) return members_[f.pending].second;
    return elements_.emplace_back();
  }
  void skipWhitespace();
  // Adds an error, then the context error of each of the innermost `frames` open
  // containers, innermost first, as a recursive parser returning through them would.
  void fail(JsonErrorCode code, std::string description, std::size_t frames);
  void addContext(std::size_t frames);
  void borrowScratch();
  void releaseScratch();

 public:
  struct Scratch;

 private:
  const char* c_ = nullptr;    // scan position
  const char* end_ = nullptr;  // end of the input (where its NUL terminator is)
  bool invalidUtf8_ = false;
  std::vector<Frame> frames_;
  std::vector<Json> elements_;               // elements of the open arrays
  std::vector<JsonObject::Member> members_;  // members of the open objects
};

}  // namespace kavro

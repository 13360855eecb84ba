#pragma once

#include <optional>
#include <string>

#include "service/Json.h"
#include "service/JsonBase.h"
#include "service/JsonParser.h"
#include "service/JsonWriter.h"

namespace kavro {

// The facade the screens use: one parser and one writer with a common nesting limit.
// A screen makes one per reply and calls objectWithString with no error receiver.
//
// On failure each entry point returns nothing (the absent value, or no text), copies
// the failing component's trace into the facade's own, and, when `error` is given,
// stores the last error of that trace there.
class JsonCodec : public JsonBase {
 public:
  JsonCodec();

  void setMaxDepth(unsigned maxDepth);
  bool humanReadable() const { return writer_.humanReadable(); }
  void setHumanReadable(bool on) { writer_.setHumanReadable(on); }
  bool sortKeys() const { return writer_.sortKeys(); }
  void setSortKeys(bool on) { writer_.setSortKeys(on); }

  Json objectWithString(const std::string& text, JsonError* error = nullptr);
  Json objectWithString(const char* text, JsonError* error = nullptr);
  Json fragmentWithString(const std::string& text, JsonError* error = nullptr);
  Json fragmentWithString(const char* text, JsonError* error = nullptr);
  Json objectWithString(const std::string& text, bool allowScalar, JsonError* error);

  std::optional<std::string> stringWithObject(const Json& value, JsonError* error = nullptr);
  std::optional<std::string> stringWithFragment(const Json& value, JsonError* error = nullptr);
  std::optional<std::string> stringWithObject(const Json& value, bool allowScalar,
                                              JsonError* error);

  JsonParser& jsonParser() { return parser_; }
  JsonWriter& jsonWriter() { return writer_; }

 private:
  template <typename Result>
  Result finish(Result result, bool failed, const JsonBase& component, JsonError* error);

  JsonParser parser_;
  JsonWriter writer_;
};

// Process-wide conveniences, each backed by one parser or writer created at first use
// (one per thread), returning nothing on failure.
Json JSONValue(const std::string& text);                           // object or array
Json JSONFragmentValue(const std::string& text);                   // any value
std::optional<std::string> JSONRepresentation(const Json& value);  // object or array
std::optional<std::string> JSONFragment(const Json& value);        // any value

}  // namespace kavro

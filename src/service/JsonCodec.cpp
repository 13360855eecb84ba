/*
 * Routes every parse and write through one owned parser or writer, then mirrors that component's
 * outcome into the codec's own trace through finish. The nesting limit is pushed to the facade,
 * the parser and the writer together so all three agree. The free functions at the end use
 * per-thread parser and writer instances and do no trace copying.
 */
#include "service/JsonCodec.h"

namespace kavro {

JsonCodec::JsonCodec() {
  // Goes through the codec's own setMaxDepth so the parser and writer get the same limit as the
  // facade; the inherited member alone would set only the facade's.
  setMaxDepth(kDefaultMaxDepth);
}

void JsonCodec::setMaxDepth(unsigned maxDepth) {
  JsonBase::setMaxDepth(maxDepth);
  parser_.setMaxDepth(maxDepth);
  writer_.setMaxDepth(maxDepth);
}

template <typename Result>
Result JsonCodec::finish(Result result, bool failed, const JsonBase& component, JsonError* error) {
  // The facade's trace is cleared even on success, so after a good call hasErrors is false
  // whatever an earlier call left behind.
  clearErrorTrace();
  if (failed) {
    copyErrorTrace(component);
    if (error) {
      if (auto last = lastError()) *error = *last;
    }
  }
  return result;
}

Json JsonCodec::objectWithString(const std::string& text, JsonError* error) {
  Json value = parser_.objectWithString(text);
  // An absent result is the parser's only sign of failure; any value that is present counts as
  // success.
  bool failed = value.isAbsent();
  return finish(std::move(value), failed, parser_, error);
}

Json JsonCodec::objectWithString(const char* text, JsonError* error) {
  Json value = parser_.objectWithString(text);
  bool failed = value.isAbsent();
  return finish(std::move(value), failed, parser_, error);
}

Json JsonCodec::fragmentWithString(const std::string& text, JsonError* error) {
  Json value = parser_.fragmentWithString(text);
  bool failed = value.isAbsent();
  return finish(std::move(value), failed, parser_, error);
}

Json JsonCodec::fragmentWithString(const char* text, JsonError* error) {
  Json value = parser_.fragmentWithString(text);
  bool failed = value.isAbsent();
  return finish(std::move(value), failed, parser_, error);
}

Json JsonCodec::objectWithString(const std::string& text, bool allowScalar, JsonError* error) {
  return allowScalar ? fragmentWithString(text, error) : objectWithString(text, error);
}

std::optional<std::string> JsonCodec::stringWithObject(const Json& value, JsonError* error) {
  auto text = writer_.stringWithObject(value);
  bool failed = !text;
  return finish(std::move(text), failed, writer_, error);
}

std::optional<std::string> JsonCodec::stringWithFragment(const Json& value, JsonError* error) {
  auto text = writer_.stringWithFragment(value);
  bool failed = !text;
  return finish(std::move(text), failed, writer_, error);
}

std::optional<std::string> JsonCodec::stringWithObject(const Json& value, bool allowScalar,
                                                       JsonError* error) {
  return allowScalar ? stringWithFragment(value, error) : stringWithObject(value, error);
}

namespace {

JsonParser& sharedParser() {
  // One parser per thread lets these functions run on several threads without sharing scanning
  // state; its error trace is never read here.
  thread_local JsonParser parser;
  return parser;
}

JsonWriter& sharedWriter() {
  thread_local JsonWriter writer;
  return writer;
}

}  // namespace

Json JSONValue(const std::string& text) {
  return sharedParser().objectWithString(text);
}

Json JSONFragmentValue(const std::string& text) {
  return sharedParser().fragmentWithString(text);
}

std::optional<std::string> JSONRepresentation(const Json& value) {
  return sharedWriter().stringWithObject(value);
}

std::optional<std::string> JSONFragment(const Json& value) {
  return sharedWriter().stringWithFragment(value);
}

}  // namespace kavro

// libFuzzer target for the JSON parser, and through what it accepts, for the writer and
// the value type.
//
// Input: the first byte chooses the options, the rest is the text to parse.
//   bit 0      0: objectWithString, 1: fragmentWithString
//   bits 1-2   nesting limit: 512, 1, 3 or 0 (no limit)
//   bits 3-7   unused
// The bytes ' ' (0x20) to '\'' (0x27) give the eight combinations, so the seed files
// stay readable: ' ' object/512, '!' fragment/512, '"' object/1, '#' fragment/1,
// '$' object/3, '%' fragment/3, '&' object/no limit, '\'' fragment/no limit.
//
// Any violated property stops the run with __builtin_trap after naming the check.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "service/Json.h"
#include "service/JsonBase.h"
#include "service/JsonError.h"
#include "service/JsonParser.h"
#include "service/JsonWriter.h"

namespace {

using kavro::Json;
using kavro::JsonBase;
using kavro::JsonError;
using kavro::JsonErrorCode;
using kavro::JsonErrorEntry;
using kavro::JsonKind;
using kavro::JsonParser;
using kavro::JsonWriter;

[[noreturn]] void violated(const char* check, int line) {
  std::fprintf(stderr, "\nJsonParserFuzz.cpp:%d: property violated: %s\n", line, check);
  __builtin_trap();
}

#define FUZZ_CHECK(condition)                         \
  do {                                                \
    if (!(condition)) violated(#condition, __LINE__); \
  } while (false)

constexpr unsigned kDepthChoices[4] = {512, 1, 3, 0};

// Pretty output indents each line by twice its depth, so its size grows with the square
// of the nesting. Values parsed with no limit are pretty-printed only up to the default
// limit, and deeper ones must be refused by the writer.
constexpr unsigned kPrettyDepthLimit = JsonBase::kDefaultMaxDepth;

constexpr JsonErrorCode kFirstErrorCode = JsonErrorCode::Unsupported;
constexpr JsonErrorCode kLastErrorCode = JsonErrorCode::NoInput;
constexpr JsonErrorCode kNestedTooDeep = JsonErrorCode::NestedTooDeep;
constexpr JsonErrorCode kNoInput = JsonErrorCode::NoInput;

// Strict UTF-8, written apart from the codec's own check: decode each sequence in full,
// then refuse overlong forms, surrogates and anything above U+10FFFF.
bool isStrictUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    char32_t codePoint;
    char32_t smallest;
    if ((lead & 0xE0) == 0xC0) {
      length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
      return false;  // a continuation byte, or a lead byte of a five- or six-byte form
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < smallest) return false;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
    if (codePoint > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

// Nesting depth as the codec counts it: 0 for a scalar, 1 for a container of scalars.
std::size_t depthOf(const Json& root) {
  std::size_t deepest = 0;
  std::vector<std::pair<const Json*, std::size_t>> work{{&root, 0}};
  while (!work.empty()) {
    auto [value, depth] = work.back();
    work.pop_back();
    if (value->isArray()) {
      deepest = std::max(deepest, depth + 1);
      for (const Json& item : value->items()) work.emplace_back(&item, depth + 1);
    } else if (value->isObject()) {
      deepest = std::max(deepest, depth + 1);
      for (const auto& member : value->members()) work.emplace_back(&member.second, depth + 1);
    }
  }
  return deepest;
}

// Deepest bracket nesting of a text the parser accepted, read as the parser reads it, up
// to the first NUL. This is what the nesting limit applies to. The value can be shallower:
// when a key comes twice, the later value replaces the earlier one however deep that was.
std::size_t nestingOfText(std::string_view text) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool inText = false;
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    char ch = text[i];
    if (inText) {
      if (ch == '\\') {
        ++i;  // the escaped character, never a quote that ends the text
      } else if (ch == '"') {
        inText = false;
      }
    } else if (ch == '"') {
      inText = true;
    } else if (ch == '[' || ch == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((ch == ']' || ch == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// Whether the keys of every object in the value are in plain byte order.
bool keysSorted(const Json& root) {
  std::vector<const Json*> work{&root};
  while (!work.empty()) {
    const Json* value = work.back();
    work.pop_back();
    if (value->isArray()) {
      for (const Json& item : value->items()) work.push_back(&item);
    } else if (value->isObject()) {
      const auto& members = value->members().memberList();
      for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0 && !(members[i - 1].first < members[i].first)) return false;
        work.push_back(&members[i].second);
      }
    }
  }
  return true;
}

// Whether two equal values have their object members in the same order throughout.
bool sameMemberOrder(const Json& a, const Json& b) {
  std::vector<std::pair<const Json*, const Json*>> work{{&a, &b}};
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    if (x->isArray()) {
      if (x->size() != y->size()) return false;
      for (std::size_t i = 0; i < x->size(); ++i) work.emplace_back(&x->items()[i], &y->items()[i]);
    } else if (x->isObject()) {
      const auto& xs = x->members().memberList();
      const auto& ys = y->members().memberList();
      if (xs.size() != ys.size()) return false;
      for (std::size_t i = 0; i < xs.size(); ++i) {
        if (xs[i].first != ys[i].first) return false;
        work.emplace_back(&xs[i].second, &ys[i].second);
      }
    }
  }
  return true;
}

bool hasCode(const std::vector<JsonErrorEntry>& entries, JsonErrorCode code) {
  return std::any_of(entries.begin(), entries.end(),
                     [code](const JsonErrorEntry& e) { return e.code == code; });
}

// After a call: no trace when it succeeded; when it failed a trace of described errors
// with the codec's codes, which the JsonError chain from the last error walks back
// through in full.
void checkTrace(const JsonBase& component, bool failed) {
  const std::vector<JsonErrorEntry>& entries = component.errorEntries();
  FUZZ_CHECK(component.hasErrors() == failed);
  FUZZ_CHECK(entries.empty() == !failed);
  std::optional<std::vector<JsonError>> trace = component.errorTrace();
  std::optional<JsonError> last = component.lastError();
  FUZZ_CHECK(trace.has_value() == failed);
  FUZZ_CHECK(last.has_value() == failed);
  if (!failed) return;
  FUZZ_CHECK(trace->size() == entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    FUZZ_CHECK(entries[i].code >= kFirstErrorCode && entries[i].code <= kLastErrorCode);
    FUZZ_CHECK(!entries[i].description.empty());
    FUZZ_CHECK((*trace)[i].code() == entries[i].code);
    FUZZ_CHECK((*trace)[i].description() == entries[i].description);
  }
  std::size_t remaining = entries.size();
  for (std::optional<JsonError> e = last; e; e = e->underlying()) {
    FUZZ_CHECK(remaining > 0);
    --remaining;
    FUZZ_CHECK(e->code() == entries[remaining].code);
  }
  FUZZ_CHECK(remaining == 0);
}

Json parse(JsonParser& parser, bool object, unsigned maxDepth, const std::string& text) {
  parser.setMaxDepth(maxDepth);
  return object ? parser.objectWithString(text) : parser.fragmentWithString(text);
}

std::optional<std::string> write(JsonWriter& writer, bool object, const Json& value) {
  return object ? writer.stringWithObject(value) : writer.stringWithFragment(value);
}

// The writer accepts the value; its text parses back, with no nesting limit, to an equal
// value with its members in the writer's order; and writing that value gives the same
// text again.
void checkRoundTrip(JsonParser& parser, JsonWriter& writer, bool object, const Json& value) {
  std::optional<std::string> text = write(writer, object, value);
  checkTrace(writer, !text);
  FUZZ_CHECK(text.has_value());
  Json again = parse(parser, object, 0, *text);
  checkTrace(parser, again.isAbsent());
  FUZZ_CHECK(again.exists());
  FUZZ_CHECK(again == value);
  // The parser keeps members in the order of the text, so this shows the writer's order.
  if (writer.sortKeys()) {
    FUZZ_CHECK(keysSorted(again));
  } else {
    FUZZ_CHECK(sameMemberOrder(again, value));
  }
  std::optional<std::string> rewritten = write(writer, object, again);
  checkTrace(writer, !rewritten);
  FUZZ_CHECK(rewritten.has_value());
  FUZZ_CHECK(*rewritten == *text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool object = (data[0] & 1) == 0;
  const unsigned maxDepth = kDepthChoices[(data[0] >> 1) & 3];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  // One parser for every parse of this input, so that leftovers of one parse would show
  // in the next.
  JsonParser parser;
  const Json value = parse(parser, object, maxDepth, text);
  const bool failed = value.isAbsent();
  checkTrace(parser, failed);
  const std::vector<JsonErrorEntry> errors = parser.errorEntries();

  if (!failed) {
    FUZZ_CHECK(!value.isDate());
    if (object) FUZZ_CHECK(value.isArray() || value.isObject());
    const std::size_t nesting = nestingOfText(text);
    FUZZ_CHECK(depthOf(value) <= nesting);
    if (maxDepth != 0) FUZZ_CHECK(nesting <= maxDepth);
  }

  // Text that is not UTF-8 is no input at all, and nothing else is reported as such.
  if (!isStrictUtf8(text)) {
    FUZZ_CHECK(failed);
    FUZZ_CHECK(errors.size() == 1);
    FUZZ_CHECK(errors[0].code == kNoInput);
  } else {
    FUZZ_CHECK(!hasCode(errors, kNoInput));
  }

  // The C-string entry points read up to the first NUL; without one they must agree
  // with the std::string ones, trace included.
  if (text.find('\0') == std::string::npos) {
    parser.setMaxDepth(maxDepth);
    Json viaPointer =
        object ? parser.objectWithString(text.c_str()) : parser.fragmentWithString(text.c_str());
    FUZZ_CHECK(viaPointer == value);
    FUZZ_CHECK(parser.errorEntries() == errors);
  }

  // The nesting limit only ever refuses text nested deeper than it.
  if (maxDepth != 0) {
    Json unlimited = parse(parser, object, 0, text);
    checkTrace(parser, unlimited.isAbsent());
    if (!failed) {
      FUZZ_CHECK(unlimited.exists());
      FUZZ_CHECK(unlimited == value);
    } else if (unlimited.exists()) {
      FUZZ_CHECK(nestingOfText(text) > maxDepth);
      FUZZ_CHECK(hasCode(errors, kNestedTooDeep));
    }
  }

  if (failed) return 0;

  // A writer with the parser's limit writes whatever the parser accepted.
  JsonWriter compact;
  compact.setMaxDepth(maxDepth);
  checkRoundTrip(parser, compact, object, value);

  JsonWriter pretty;
  pretty.setHumanReadable(true);
  pretty.setSortKeys(true);
  const unsigned prettyLimit = maxDepth != 0 ? maxDepth : kPrettyDepthLimit;
  pretty.setMaxDepth(prettyLimit);
  if (depthOf(value) <= prettyLimit) {
    checkRoundTrip(parser, pretty, object, value);
  } else {
    std::optional<std::string> refused = write(pretty, object, value);
    FUZZ_CHECK(!refused.has_value());
    checkTrace(pretty, true);
    FUZZ_CHECK(pretty.errorEntries().front().code == kNestedTooDeep);
  }
  return 0;
}

/*
 * Turns the session values into the text of the store file and reads that text back into values.
 * encodeSessionStore checks each entry with unwritableBecause, reports the failures in leftOut,
 * wraps the rest with encodeValue and writes the document with the format name and version.
 * decodeSessionStore checks the bytes, the format name and the version, then unwraps each value
 * with decodeValue and stops at the first fault. A subtree without dates or absent elements
 * becomes a single "json" wrapper, so only the branches leading to one get a wrapper per element.
 * Dates go through dateText and parseDateText as decimal seconds.
 */
#include "app/SessionStoreFormat.h"

#include <chrono>
#include <cstdint>
#include <utility>

#include "service/Decimal.h"
#include "service/JsonParser.h"
#include "service/JsonWriter.h"
#include "service/Utf8.h"

namespace kavro {

namespace {

// The member names of a wrapper. decodeValue matches them exactly, and encodeValue's plain test
// looks for kTagJson in an element's wrapper.
constexpr std::string_view kTagJson = "json";
constexpr std::string_view kTagDate = "date";
constexpr std::string_view kTagArray = "array";
constexpr std::string_view kTagObject = "object";
constexpr std::string_view kTagAbsent = "absent";

bool isUtf8(const std::string& text) {
  return isValidUtf8(text.data(), text.data() + text.size());
}

// Why a value cannot be written, or nothing when it can. Walks the value with a work
// list, so that a value of any depth is refused without exhausting the stack.
std::optional<std::string> unwritableBecause(const Json& value) {
  struct Item {
    const Json* value;
    std::size_t depth;
  };
  std::vector<Item> work{{&value, 0}};
  while (!work.empty()) {
    Item item = work.back();
    work.pop_back();
    const Json& v = *item.value;
    // A text is checked at any depth. The depth limit below counts only arrays and objects.
    if (v.isText() && !isUtf8(*v.text())) return "a text that is not UTF-8";
    if (!v.isArray() && !v.isObject()) continue;
    // The top value is depth 0, so containers at depths 0 to 199 pass and a container at depth 200
    // is refused. A scalar at depth 200 is still written.
    if (item.depth >= kSessionValueMaxDepth) {
      return "nested deeper than " + std::to_string(kSessionValueMaxDepth) + " levels";
    }
    for (const Json& element : v.items()) work.push_back({&element, item.depth + 1});
    for (const auto& [key, member] : v.members()) {
      if (!isUtf8(key)) return "a member name that is not UTF-8";
      work.push_back({&member, item.depth + 1});
    }
  }
  return std::nullopt;
}

// Builds an object of exactly one member, which is the shape decodeValue requires of every
// wrapper.
Json wrap(std::string_view tag, Json inner) {
  JsonObject wrapper;
  wrapper.set(std::string(tag), std::move(inner));
  return Json(std::move(wrapper));
}

// The sign is split off and the magnitude is taken through __int128, so that negating the most
// negative count cannot overflow.
std::string dateText(Date date) {
  std::int64_t nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(date.time_since_epoch()).count();
  bool negative = nanoseconds < 0;
  // For example, 1800000000123456789 ns becomes magnitude 1800000000123456789 with exponent -9,
  // which gives "1800000000.123456789". For -500000000 ns the result is "-0.5".
  auto magnitude = static_cast<Decimal::Mantissa>(negative ? -static_cast<__int128>(nanoseconds)
                                                           : static_cast<__int128>(nanoseconds));
  // Twenty digits at most: always exact.
  return Decimal::fromParts(negative, magnitude, -9)->toString();
}

std::optional<Date> parseDateText(const std::string& text) {
  // Adding 9 to the exponent scales seconds to nanoseconds without rounding. For "0.5" (mantissa
  // 5, exponent -1) this gives 5 × 10^8, that is 500000000 ns. A failure at any of the three steps
  // yields nothing.
  std::optional<Decimal> seconds = Decimal::fromString(text);
  if (!seconds) return std::nullopt;
  std::optional<Decimal> nanoseconds =
      Decimal::fromParts(seconds->isNegative(), seconds->mantissa(), seconds->exponent() + 9);
  if (!nanoseconds) return std::nullopt;
  std::optional<std::int64_t> count = nanoseconds->toInt64();
  if (!count) return std::nullopt;
  // If Date::duration is coarser than nanoseconds, duration_cast truncates toward zero.
  return Date(std::chrono::duration_cast<Date::duration>(std::chrono::nanoseconds(*count)));
}

// The wrapper of a value that unwritableBecause() accepted; recursion is bounded by
// kSessionValueMaxDepth.
Json encodeValue(const Json& value) {
  switch (value.kind()) {
    case JsonKind::Absent:
      return wrap(kTagAbsent, Json::null());
    case JsonKind::Date:
      return wrap(kTagDate, dateText(*value.dateValue()));
    case JsonKind::Array: {
      JsonArray elements;
      bool plain = true;
      for (const Json& element : value.items()) {
        elements.push_back(encodeValue(element));
        // plain stays true only while every element came back as a "json" wrapper. For [1, date]
        // the second element is a "date" wrapper, so the array is written as "array" with each
        // element wrapped.
        plain = plain && elements.back().contains(kTagJson);
      }
      // When plain, the encoded elements are dropped and the original array is kept whole under
      // "json".
      return plain ? wrap(kTagJson, value) : wrap(kTagArray, Json(std::move(elements)));
    }
    case JsonKind::Object: {
      // Members are collected and made into an object at once: adding them one by one
      // would keep a large object's index sorted at every step.
      std::vector<JsonObject::Member> members;
      members.reserve(value.size());
      bool plain = true;
      for (const auto& [key, member] : value.members()) {
        Json wrapped = encodeValue(member);
        plain = plain && wrapped.contains(kTagJson);
        members.emplace_back(key, std::move(wrapped));
      }
      return plain ? wrap(kTagJson, value)
                   : wrap(kTagObject, Json(JsonObject::fromMembers(std::move(members))));
    }
    // Every other kind is a scalar and is stored as it is.
    default:
      return wrap(kTagJson, value);
  }
}

// Reads one wrapper; recursion is bounded by the parser's nesting limit.
std::optional<Json> decodeValue(const Json& wrapper, bool topLevel, std::string& reason) {
  // Every fault sets the shared `reason` and returns nothing. Callers up the recursion pass it on
  // unchanged.
  if (!wrapper.isObject() || wrapper.size() != 1) {
    reason = "a value is not wrapped in an object of one member";
    return std::nullopt;
  }
  const auto& [tag, inner] = *wrapper.members().begin();
  // The inner value of "json" is taken as it is, with no check of its contents.
  if (tag == kTagJson) return inner;
  if (tag == kTagDate) {
    std::optional<Date> date = inner.isText() ? parseDateText(*inner.text()) : std::nullopt;
    if (!date) {
      reason = "a date is not a decimal text of whole nanoseconds";
      return std::nullopt;
    }
    return Json::date(*date);
  }
  // A tag whose inner value has the wrong shape, such as "array" around an object, falls through
  // to the error below.
  if (tag == kTagArray && inner.isArray()) {
    JsonArray elements;
    for (const Json& element : inner.items()) {
      std::optional<Json> decoded = decodeValue(element, false, reason);
      if (!decoded) return std::nullopt;
      elements.push_back(std::move(*decoded));
    }
    return Json(std::move(elements));
  }
  if (tag == kTagObject && inner.isObject()) {
    std::vector<JsonObject::Member> members;
    members.reserve(inner.size());
    for (const auto& [key, member] : inner.members()) {
      std::optional<Json> decoded = decodeValue(member, false, reason);
      if (!decoded) return std::nullopt;
      members.emplace_back(key, std::move(*decoded));
    }
    return Json(JsonObject::fromMembers(std::move(members)));
  }
  // "absent" is accepted only inside an array or object, because a top-level session value is
  // never absent.
  if (tag == kTagAbsent && !topLevel && inner.isNull()) return Json();
  reason = "a value is wrapped as \"" + tag + "\" around " +
           (inner.isArray()    ? "an array"
            : inner.isObject() ? "an object"
                               : "a scalar") +
           ", which this version does not read";
  return std::nullopt;
}

}  // namespace

EncodedSessionStore encodeSessionStore(const SessionValues& values) {
  EncodedSessionStore encoded;
  std::vector<JsonObject::Member> wrapped;
  // The map iterates in key byte order, so members are wrapped and written in that order.
  for (const auto& [key, value] : values) {
    // The key is checked first; a bad key skips the value check.
    std::optional<std::string> problem =
        isUtf8(key) ? unwritableBecause(value)
                    : std::optional<std::string>("a key that is not UTF-8");
    if (problem) {
      encoded.leftOut.push_back(key + ": " + *problem);
      continue;
    }
    wrapped.emplace_back(key, encodeValue(value));
  }
  JsonObject document;
  document.set("format", Json(kSessionStoreFormatName));
  document.set("version", Json(kSessionStoreFormatVersion));
  document.set("values", Json(JsonObject::fromMembers(std::move(wrapped))));
  JsonWriter writer;
  writer.setHumanReadable(true);
  // Within the limits checked above every value is writable.
  encoded.text = writer.stringWithObject(Json(std::move(document))).value_or("");
  // The text always ends in a newline, even if the writer returned nothing.
  encoded.text.push_back('\n');
  return encoded;
}

std::optional<SessionValues> decodeSessionStore(const std::string& text, std::string& reason) {
  // The NUL and UTF-8 checks run before parsing, so such files are rejected with their own
  // reasons.
  if (text.find('\0') != std::string::npos) {
    reason = "the file holds a NUL byte";
    return std::nullopt;
  }
  if (!isUtf8(text)) {
    reason = "the file is not UTF-8";
    return std::nullopt;
  }
  JsonParser parser;
  Json document = parser.objectWithString(text);
  if (!document.isObject()) {
    std::optional<JsonError> error = parser.lastError();
    reason = "the file is not a JSON object";
    if (error) reason += " (" + error->description() + ")";
    return std::nullopt;
  }
  // A missing "format" member compares unequal and is rejected here.
  if (document["format"] != kSessionStoreFormatName) {
    reason = "the file is not in the format \"" + std::string(kSessionStoreFormatName) + "\"";
    return std::nullopt;
  }
  const Json& version = document["version"];
  // A missing, non-integer or different version fails this comparison. The reason then tells a
  // number apart from anything else.
  if (version.int64() != kSessionStoreFormatVersion) {
    reason = version.isNumber() ? "version " + version.number()->toString() + " is not supported"
                                : "the file has no version number";
    return std::nullopt;
  }
  const Json& wrapped = document["values"];
  if (!wrapped.isObject()) {
    reason = "the file's \"values\" is not an object";
    return std::nullopt;
  }
  SessionValues values;
  // The first value that fails aborts the whole decode, and its reason is prefixed with the key.
  for (const auto& [key, wrapper] : wrapped.members()) {
    std::optional<Json> value = decodeValue(wrapper, true, reason);
    if (!value) {
      reason = "key \"" + key + "\": " + reason;
      return std::nullopt;
    }
    values.emplace(key, std::move(*value));
  }
  return values;
}

}  // namespace kavro

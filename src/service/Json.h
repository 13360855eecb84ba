#pragma once

#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Date.h"
#include "service/Decimal.h"

namespace kavro {

class JsonObject;
class Json;
using JsonArray = std::vector<Json>;

enum class JsonKind : std::uint8_t { Absent, Null, Boolean, Number, Text, Array, Object, Date };

// One value of a service reply: object, array, text, exact decimal number, boolean or
// null, plus two kinds that are not JSON: "absent" (a missing key, a failed parse, a
// value of the wrong kind asked for) and a date, which only the session store holds.
//
// Reading never throws and never crashes. Indexing a non-object by key, an array out
// of range, or anything but an array by position gives the absent value, so a chain
// like reply["clicker"]["question"]["id"] is always safe:
//
//   const Json& id = reply["clicker"]["question"]["id"];
//   if (auto* text = id.text()) ...          // a text, else nullptr
//   if (reply["status"] == "OK") ...         // false for an absent or non-text status
//
// Texts are UTF-8. Arrays and objects are shared between copies and copied on write,
// so copying a subtree of a reply to hand it to another screen is cheap. Destroying
// a deeply nested value does not recurse.
class Json {
 public:
  Json() noexcept = default;                         // absent
  Json(std::nullptr_t) noexcept : value_(Null{}) {}  // NOLINT: JSON null
  Json(bool b) noexcept : value_(b) {}               // NOLINT
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) Json(T n) {  // NOLINT
    if constexpr (std::is_signed_v<T>) {
      value_ = Decimal(static_cast<std::int64_t>(n));
    } else {
      value_ = *Decimal::fromParts(false, n, 0);
    }
  }
  Json(Decimal d) noexcept : value_(d) {}                 // NOLINT
  Json(std::string s) noexcept : value_(std::move(s)) {}  // NOLINT
  Json(std::string_view s) : value_(std::string(s)) {}    // NOLINT
  Json(const char* s) : value_(std::string(s)) {}         // NOLINT
  Json(JsonArray a);                                      // NOLINT
  Json(JsonObject o);                                     // NOLINT

  static Json null() { return Json(nullptr); }
  static Json date(Date d) {
    Json j;
    j.value_ = DateValue{d};
    return j;
  }
  // A number from a double, as its shortest decimal; absent for NaN, infinities and
  // values outside the decimal range (such as 1e300 or 5e-324).
  static Json number(double d);
  static Json array(std::initializer_list<Json> items = {});
  static Json object(std::initializer_list<std::pair<std::string, Json>> members = {});

  // Moving leaves the source absent. Assigning a value its own subtree is safe.
  Json(const Json&) = default;
  Json(Json&& other) noexcept : value_(std::move(other.value_)) { other.value_.emplace<0>(); }
  Json& operator=(const Json& other);
  Json& operator=(Json&& other) noexcept {
    if (this == &other) return *this;
    if (holdsContainer()) return moveAssignOverContainer(std::move(other));
    value_ = std::move(other.value_);
    other.value_.emplace<0>();
    return *this;
  }
  ~Json() {
    if (holdsContainer()) destroyContainer();
  }

  // --- Kind ---
  JsonKind kind() const { return static_cast<JsonKind>(value_.index()); }
  bool isAbsent() const { return kind() == JsonKind::Absent; }
  bool exists() const { return !isAbsent(); }
  bool isNull() const { return kind() == JsonKind::Null; }
  bool isBool() const { return kind() == JsonKind::Boolean; }
  bool isNumber() const { return kind() == JsonKind::Number; }
  bool isText() const { return kind() == JsonKind::Text; }
  bool isArray() const { return kind() == JsonKind::Array; }
  bool isObject() const { return kind() == JsonKind::Object; }
  bool isDate() const { return kind() == JsonKind::Date; }

  // --- Reading (never throws) ---
  const Json& operator[](std::string_view key) const;
  const Json& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  const Json& operator[](const std::string& key) const { return (*this)[std::string_view(key)]; }
  const Json& operator[](std::size_t index) const;
  const Json& operator[](int index) const;

  // The text, or nullptr for any other kind.
  const std::string* text() const { return std::get_if<std::string>(&value_); }
  std::string_view textOr(std::string_view fallback) const {
    const std::string* t = text();
    return t ? std::string_view(*t) : fallback;
  }
  const Decimal* number() const { return std::get_if<Decimal>(&value_); }
  std::optional<bool> boolean() const;
  // A whole number in the 64-bit range, from a number value only.
  std::optional<std::int64_t> int64() const;
  std::optional<Date> dateValue() const;

  // Elements of an array, members of an object (empty for any other kind).
  const JsonArray& items() const;
  const JsonObject& members() const;
  // Number of elements or members; 0 for any other kind.
  std::size_t size() const;
  bool contains(std::string_view key) const;

  // The static absent value that failed look-ups return.
  static const Json& absent();

  // --- Building ---
  // Copy-on-write access to the elements or members. Calling these on a value of
  // another kind turns it into an empty array or object first.
  JsonArray& mutableItems();
  JsonObject& mutableMembers();
  void set(std::string key, Json value);
  bool erase(std::string_view key);
  void push_back(Json value);

  // Deep equality of kind and value (numbers by value, objects regardless of order).
  friend bool operator==(const Json& a, const Json& b);
  bool operator==(std::string_view s) const {
    const std::string* t = text();
    return t && *t == s;
  }
  bool operator==(const char* s) const { return *this == std::string_view(s); }
  bool operator==(const std::string& s) const { return *this == std::string_view(s); }

 private:
  struct Null {
    friend bool operator==(Null, Null) = default;
  };
  struct DateValue {
    Date when;
    friend bool operator==(const DateValue&, const DateValue&) = default;
  };
  // The order matches JsonKind.
  using Value = std::variant<std::monostate, Null, bool, Decimal, std::string,
                             std::shared_ptr<JsonArray>, std::shared_ptr<JsonObject>, DateValue>;
  bool holdsContainer() const {
    auto index = value_.index();
    return index == static_cast<std::size_t>(JsonKind::Array) ||
           index == static_cast<std::size_t>(JsonKind::Object);
  }
  Json& moveAssignOverContainer(Json&& other) noexcept;
  void destroyContainer() noexcept;

  Value value_;

  friend class JsonParser;
};

// An object's members in the order they were first added. Looking a key up costs a
// scan of a few members for small objects and a binary search through a sorted index
// for large ones. Setting an existing key replaces its value in place.
class JsonObject {
 public:
  using Member = std::pair<std::string, Json>;
  using const_iterator = std::vector<Member>::const_iterator;

  JsonObject() = default;
  JsonObject(std::initializer_list<Member> members);

  const Json* find(std::string_view key) const;
  const Json& operator[](std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  void set(std::string key, Json value);
  bool erase(std::string_view key);

  std::size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  const_iterator begin() const { return members_.begin(); }
  const_iterator end() const { return members_.end(); }
  const std::vector<Member>& memberList() const { return members_; }

  // Takes a member list in which a key may occur several times; each key keeps its
  // first position and its last value.
  static JsonObject fromMembers(std::vector<Member> members);

 private:
  // Applies the rule of fromMembers to members_ in place and builds the index.
  void adoptMembers();

  static constexpr std::size_t kIndexThreshold = 16;
  void rebuildIndex();
  std::size_t lowerBound(std::string_view key) const;  // position in index_

  friend class Json;        // takes members apart when a deeply nested value dies
  friend class JsonParser;  // fills members_ directly

  std::vector<Member> members_;
  std::vector<std::uint32_t> index_;  // members_ positions sorted by key, for large objects
};

}  // namespace kavro

/*
 * Implements the JSON value and its object container. Arrays and objects are held through shared
 * pointers, so copies share one container until one of them is changed. mutableItems and
 * mutableMembers copy a shared container first, and they replace a value of any other kind with an
 * empty container. Reads never fail: a missing key, an out-of-range index or a wrong kind gives
 * the shared absent value or an empty container. Destruction and equality avoid deep recursion.
 * JsonObject keeps insertion order and adds a sorted position index above kIndexThreshold members.
 */
#include "service/Json.h"

#include <algorithm>

namespace kavro {

namespace {

// Returned for every non-array, so callers can iterate without checking the kind.
const JsonArray& emptyArray() {
  static const JsonArray kEmpty;
  return kEmpty;
}

const JsonObject& emptyObject() {
  static const JsonObject kEmpty;
  return kEmpty;
}

}  // namespace

Json::Json(JsonArray a) : value_(std::make_shared<JsonArray>(std::move(a))) {}

Json::Json(JsonObject o) : value_(std::make_shared<JsonObject>(std::move(o))) {}

// The source is fully copied into a temporary before this value's old contents are released. This
// matters when the source lives inside those contents.
Json& Json::operator=(const Json& other) {
  if (this != &other) *this = Json(other);
  return *this;
}

Json& Json::moveAssignOverContainer(Json&& other) noexcept {
  // Hold the old value until the new one is in place: `other` may live inside it.
  Value old = std::move(value_);
  value_ = std::move(other.value_);
  // Resets the moved-from source to the variant's first alternative instead of leaving an empty
  // shared pointer in it.
  other.value_.emplace<0>();
  // The old value now belongs to dying and is released when dying leaves scope, after value_
  // already holds the new value.
  Json dying;
  dying.value_ = std::move(old);
  return *this;
}

void Json::destroyContainer() noexcept {
  // Ordinary trees are destroyed by plain recursion. Below a fixed depth the containers
  // this value owns alone are taken apart level by level instead, so that a value nested
  // 100 000 deep is destroyed with a heap-allocated work list, not the call stack.
  constexpr unsigned kRecursionLimit = 128;
  // Counts nested calls on the current thread only, so each thread has its own limit.
  thread_local unsigned depth = 0;
  if (depth < kRecursionLimit) {
    ++depth;
    // Dropping this reference frees the container if it was the last owner. That destroys the
    // children, which may re-enter here one level deeper.
    value_.emplace<0>();
    --depth;
    return;
  }
  // Beyond the limit, children that are containers are moved into a work list before their parent
  // is released, so each release frees at most one level.
  std::vector<Json> pending;
  auto detach = [&pending](Json& j) {
    if (auto* a = std::get_if<std::shared_ptr<JsonArray>>(&j.value_)) {
      // Only a container this value owns alone is taken apart. A shared one stays whole for its
      // other owners, and dropping this reference frees nothing below it.
      if (*a && a->use_count() == 1) {
        for (Json& child : **a) {
          // Scalar children stay in place, since destroying them needs no recursion.
          if (child.holdsContainer()) pending.push_back(std::move(child));
        }
      }
    } else if (auto* o = std::get_if<std::shared_ptr<JsonObject>>(&j.value_)) {
      if (*o && o->use_count() == 1) {
        for (auto& member : (*o)->members_) {
          if (member.second.holdsContainer()) pending.push_back(std::move(member.second));
        }
      }
    }
  };
  detach(*this);
  while (!pending.empty()) {
    // The child's container children move into pending, and the child itself is destroyed at the
    // end of this iteration.
    Json child = std::move(pending.back());
    pending.pop_back();
    detach(child);
  }
}

Json Json::number(double d) {
  auto decimal = Decimal::fromDouble(d);
  // NaN and infinities have no decimal form and become a default-constructed Json.
  return decimal ? Json(*decimal) : Json();
}

Json Json::array(std::initializer_list<Json> items) {
  return Json(JsonArray(items));
}

Json Json::object(std::initializer_list<std::pair<std::string, Json>> members) {
  return Json(JsonObject(members));
}

const Json& Json::absent() {
  static const Json kAbsent;
  return kAbsent;
}

const Json& Json::operator[](std::string_view key) const {
  // Object lookup goes to JsonObject. Every other kind gives absent.
  if (auto* o = std::get_if<std::shared_ptr<JsonObject>>(&value_)) return (**o)[key];
  return absent();
}

const Json& Json::operator[](std::size_t index) const {
  const JsonArray& a = items();
  return index < a.size() ? a[index] : absent();
}

// A negative index gives absent rather than turning into a huge size_t.
const Json& Json::operator[](int index) const {
  return index < 0 ? absent() : (*this)[static_cast<std::size_t>(index)];
}

std::optional<bool> Json::boolean() const {
  if (auto* b = std::get_if<bool>(&value_)) return *b;
  return std::nullopt;
}

std::optional<std::int64_t> Json::int64() const {
  // Converts only whole numbers in int64 range: 1.5 and 1e19 give nothing.
  if (auto* d = number()) return d->toInt64();
  return std::nullopt;
}

std::optional<Date> Json::dateValue() const {
  if (auto* d = std::get_if<DateValue>(&value_)) return d->when;
  return std::nullopt;
}

const JsonArray& Json::items() const {
  if (auto* a = std::get_if<std::shared_ptr<JsonArray>>(&value_)) return **a;
  return emptyArray();
}

const JsonObject& Json::members() const {
  if (auto* o = std::get_if<std::shared_ptr<JsonObject>>(&value_)) return **o;
  return emptyObject();
}

std::size_t Json::size() const {
  if (isArray()) return items().size();
  if (isObject()) return members().size();
  return 0;
}

bool Json::contains(std::string_view key) const {
  // A non-object has an empty member set, so the answer is false.
  return members().contains(key);
}

// Copy on write: when the array is shared, this value gets its own copy, and the other holders
// keep the old contents.
JsonArray& Json::mutableItems() {
  auto* a = std::get_if<std::shared_ptr<JsonArray>>(&value_);
  if (!a) {
    value_ = std::make_shared<JsonArray>();
    a = std::get_if<std::shared_ptr<JsonArray>>(&value_);
  } else if (a->use_count() > 1) {
    *a = std::make_shared<JsonArray>(**a);
  }
  return **a;
}

JsonObject& Json::mutableMembers() {
  auto* o = std::get_if<std::shared_ptr<JsonObject>>(&value_);
  if (!o) {
    value_ = std::make_shared<JsonObject>();
    o = std::get_if<std::shared_ptr<JsonObject>>(&value_);
  } else if (o->use_count() > 1) {
    *o = std::make_shared<JsonObject>(**o);
  }
  return **o;
}

void Json::set(std::string key, Json value) {
  mutableMembers().set(std::move(key), std::move(value));
}

bool Json::erase(std::string_view key) {
  // Checking the kind first keeps an erase on a non-object from turning it into an empty object.
  return isObject() && mutableMembers().erase(key);
}

void Json::push_back(Json value) {
  mutableItems().push_back(std::move(value));
}

bool operator==(const Json& a, const Json& b) {
  // Iterative, for the same reason as the destructor.
  std::vector<std::pair<const Json*, const Json*>> work{{&a, &b}};
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    if (x->kind() != y->kind()) return false;
    switch (x->kind()) {
      case JsonKind::Array: {
        const JsonArray& xa = x->items();
        const JsonArray& ya = y->items();
        // Both sides share one container, so their contents are equal without descending.
        if (&xa == &ya) break;
        if (xa.size() != ya.size()) return false;
        for (std::size_t i = 0; i < xa.size(); ++i) work.emplace_back(&xa[i], &ya[i]);
        break;
      }
      case JsonKind::Object: {
        const JsonObject& xo = x->members();
        const JsonObject& yo = y->members();
        if (&xo == &yo) break;
        if (xo.size() != yo.size()) return false;
        // Equal sizes plus every key of x found in y means the key sets match, since an object
        // never holds a key twice.
        for (const auto& [key, value] : xo) {
          const Json* other = yo.find(key);
          if (!other) return false;
          work.emplace_back(&value, other);
        }
        break;
      }
      default:
        // Scalars of the same kind compare by their stored values.
        if (x->value_ != y->value_) return false;
    }
  }
  return true;
}

// --- JsonObject ---

JsonObject::JsonObject(std::initializer_list<Member> members)
    : JsonObject(fromMembers(std::vector<Member>(members))) {}

// Takes the members in their given order, then resolves duplicate keys and builds the index.
JsonObject JsonObject::fromMembers(std::vector<Member> members) {
  JsonObject object;
  object.members_ = std::move(members);
  object.adoptMembers();
  return object;
}

void JsonObject::adoptMembers() {
  std::vector<Member>& members = members_;
  // Small objects are deduplicated in place by linear search and get no index. Larger ones are
  // deduplicated through a sort.
  if (members.size() <= kIndexThreshold) {
    index_.clear();
    // A 64-bit sketch of the keys seen so far: a key whose bit is not set yet cannot be
    // a repeat, so the search for an earlier equal key runs only on a (rare) clash.
    auto bit = [](const std::string& key) {
      // The bit mixes the length with the first and last byte: "id" gives 2 × 7 + 105 × 3 + 100 =
      // 429, and 429 & 63 is bit 45.
      std::size_t h = key.size() * 7;
      if (!key.empty())
        h += static_cast<unsigned char>(key.front()) * 3 + static_cast<unsigned char>(key.back());
      return std::uint64_t{1} << (h & 63);
    };
    std::uint64_t seen = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
      std::uint64_t b = bit(members[i].first);
      std::size_t j = kept;
      if (seen & b) {
        j = 0;
        while (j < kept && members[j].first != members[i].first) ++j;
      }
      seen |= b;
      // A repeat keeps the position of the first occurrence and takes the later value, so
      // {"a":1,"b":2,"a":3} becomes {"a":3,"b":2}.
      if (j < kept) {
        members[j].second = std::move(members[i].second);
      } else {
        if (kept != i) members[kept] = std::move(members[i]);
        ++kept;
      }
    }
    members.resize(kept);
    return;
  }
  // Large object: sort positions by key (ties by position), then each run of equal keys
  // keeps its first position and takes the value of its last.
  std::vector<std::uint32_t> order(members.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // stable_sort keeps equal keys in position order, so a run's first entry is the earliest
  // position and its last entry holds the latest value.
  std::stable_sort(order.begin(), order.end(), [&members](std::uint32_t a, std::uint32_t b) {
    return members[a].first < members[b].first;
  });
  std::vector<bool> dropped(members.size(), false);
  bool anyDropped = false;
  for (std::size_t run = 0; run < order.size();) {
    std::size_t end = run + 1;
    while (end < order.size() && members[order[end]].first == members[order[run]].first) ++end;
    if (end - run > 1) {
      members[order[run]].second = std::move(members[order[end - 1]].second);
      for (std::size_t k = run + 1; k < end; ++k) dropped[order[k]] = true;
      anyDropped = true;
    }
    run = end;
  }
  if (anyDropped) {
    std::size_t kept = 0;
    // Compacts the surviving members, keeping their original order.
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (dropped[i]) continue;
      if (kept != i) members[kept] = std::move(members[i]);
      ++kept;
    }
    members.resize(kept);
  }
  // The index holds positions, so it can only be built after compaction.
  rebuildIndex();
}

void JsonObject::rebuildIndex() {
  index_.clear();
  // Small objects get no index. find treats an empty index_ as the signal to scan linearly.
  if (members_.size() <= kIndexThreshold) return;
  index_.resize(members_.size());
  for (std::uint32_t i = 0; i < index_.size(); ++i) index_[i] = i;
  std::sort(index_.begin(), index_.end(), [this](std::uint32_t a, std::uint32_t b) {
    return members_[a].first < members_[b].first;
  });
}

std::size_t JsonObject::lowerBound(std::string_view key) const {
  auto it = std::lower_bound(
      index_.begin(), index_.end(), key,
      [this](std::uint32_t i, std::string_view k) { return members_[i].first < k; });
  return static_cast<std::size_t>(it - index_.begin());
}

const Json* JsonObject::find(std::string_view key) const {
  if (index_.empty()) {
    for (const Member& m : members_) {
      if (m.first.size() == key.size() && m.first == key) return &m.second;
    }
    return nullptr;
  }
  std::size_t at = lowerBound(key);
  if (at < index_.size() && members_[index_[at]].first == key) return &members_[index_[at]].second;
  return nullptr;
}

const Json& JsonObject::operator[](std::string_view key) const {
  const Json* found = find(key);
  return found ? *found : Json::absent();
}

void JsonObject::set(std::string key, Json value) {
  // find returns a const pointer into members_. Writing through it replaces the value while the
  // key keeps its position.
  if (const Json* found = find(key)) {
    *const_cast<Json*>(found) = std::move(value);
    return;
  }
  members_.emplace_back(std::move(key), std::move(value));
  if (members_.size() <= kIndexThreshold) return;
  // This append just crossed the threshold and no index exists yet, so it is built whole.
  if (index_.empty()) {
    rebuildIndex();
    return;
  }
  auto position = static_cast<std::uint32_t>(members_.size() - 1);
  // The key is known to be absent, so its position is inserted where the key sorts, without a full
  // rebuild.
  index_.insert(index_.begin() + static_cast<std::ptrdiff_t>(lowerBound(members_.back().first)),
                position);
}

bool JsonObject::erase(std::string_view key) {
  auto it = std::find_if(members_.begin(), members_.end(),
                         [key](const Member& m) { return m.first == key; });
  if (it == members_.end()) return false;
  members_.erase(it);
  // Erasing shifts every later position down by one, so the index is rebuilt rather than patched.
  rebuildIndex();
  return true;
}

}  // namespace kavro

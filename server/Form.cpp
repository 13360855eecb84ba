/*
 * Keeps the parsed form fields in two name-sorted maps, one for plain fields and one for array
 * values, and answers the typed lookups the handlers use. parseIdentifier holds the record-id
 * rule.
 */
#include "server/Form.h"

namespace kavro::server {

// The view points into the stored value, so it stays valid only while the form lives and that
// field is not set again.
std::optional<std::string_view> Form::field(std::string_view name) const {
  auto it = fields_.find(name);
  if (it == fields_.end()) return std::nullopt;
  return std::string_view(it->second);
}

std::string Form::text(std::string_view name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? std::string() : it->second;
}

const std::vector<std::string>& Form::list(std::string_view name) const {
  // A static empty vector lets a missing name still return a reference.
  static const std::vector<std::string> kEmpty;
  auto it = lists_.find(name);
  return it == lists_.end() ? kEmpty : it->second;
}

std::optional<std::int64_t> Form::identifier(std::string_view name) const {
  auto value = field(name);
  if (!value) return std::nullopt;
  return parseIdentifier(*value);
}

void Form::setField(std::string name, std::string value) {
  fields_[std::move(name)] = std::move(value);
}

void Form::append(std::string name, std::string value) {
  lists_[std::move(name)].push_back(std::move(value));
}

std::optional<std::int64_t> parseIdentifier(std::string_view text) {
  constexpr std::int64_t kLargest = 2147483647;
  // Ten digits at most keeps the value below 10^10, well inside int64, so the loop cannot
  // overflow; "0000000042" passes as 42, and "0" fails the range check.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  if (value < 1 || value > kLargest) return std::nullopt;
  return value;
}

}  // namespace kavro::server

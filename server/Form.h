#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::server {

// The fields of one form body, as the classroom service's PHP side sees them.
//
// Parsing rules (FormParser): "&" separates fields and empty pieces are skipped; the
// first "=" separates name and value (a piece without "=" is a name with an empty
// value); "+" is a space and %XX is the byte XX in both name and value, while a "%" that
// is not followed by two hexadecimal digits stays as it is. A name ending in "[]" adds
// its value to the array of that name, in body order; any other name is a plain field,
// and a plain field given twice keeps its last value. Bytes that are not well-formed
// UTF-8 become U+FFFD, so that every text the service stores and replies is UTF-8.
class Form {
 public:
  // The plain field, or nothing when the body did not carry it.
  std::optional<std::string_view> field(std::string_view name) const;
  // The plain field, or the empty text.
  std::string text(std::string_view name) const;
  // The values of the array `name[]`, in body order; empty when there were none.
  const std::vector<std::string>& list(std::string_view name) const;

  // A field that names a record: a decimal integer from 1 to 2^31 - 1, written with
  // digits only. Anything else ("(null)", "", "-3", "12abc", "99999999999") is nothing.
  std::optional<std::int64_t> identifier(std::string_view name) const;

  void setField(std::string name, std::string value);
  void append(std::string name, std::string value);
  std::size_t fieldCount() const { return fields_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> fields_;
  std::map<std::string, std::vector<std::string>, std::less<>> lists_;
};

// The identifier rule of Form::identifier for any text.
std::optional<std::int64_t> parseIdentifier(std::string_view text);

}  // namespace kavro::server

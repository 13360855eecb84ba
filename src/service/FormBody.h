#pragma once

#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "service/Json.h"

namespace kavro {

// The text a value shows in a "%@" placeholder: a text unchanged, a number in its
// shortest decimal form ("12", "1.5"), "(null)" for an absent value, "<null>" for JSON
// null, "1" or "0" for a boolean, compact JSON for an array or object.
std::string textForm(const Json& value);

// Escapes the three characters that would change the meaning of a form body: "%" as
// %25, "&" as %26 and "+" as %2B. Everything else, "=" and line breaks included, is
// kept as it is, so a value without these three characters is sent byte for byte.
std::string escapeFormValue(std::string_view text);

// A value for one placeholder of a body format. Texts are escaped once, here, where
// they are inserted; a part built earlier from escaped pieces is inserted as it is.
class BodyValue {
 public:
  BodyValue(const Json& value);  // NOLINT: textForm, escaped; absent as "(null)"
  BodyValue(std::string_view text) : text_(escapeFormValue(text)) {}         // NOLINT
  BodyValue(const char* text) : BodyValue(std::string_view(text)) {}         // NOLINT
  BodyValue(const std::string& text) : BodyValue(std::string_view(text)) {}  // NOLINT
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) BodyValue(T number)
      : text_(std::to_string(number)) {}  // NOLINT

  // A body part that is already escaped (for example the answer arrays of a question
  // set); inserted without further escaping.
  static BodyValue fixed(std::string part) {
    BodyValue value{0};
    value.text_ = std::move(part);
    return value;
  }

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Fills a body format: each "%@" or "%d" takes the next value in order ("%%" is a
// percent sign). A placeholder without a value gets "(null)"; surplus values are
// ignored. The format's own text (field names, "=", "&", "[]") is never escaped.
std::string formatBody(std::string_view format, std::span<const BodyValue> values);
std::string formatBody(std::string_view format, std::initializer_list<BodyValue> values);

}  // namespace kavro

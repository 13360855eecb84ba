/*
 * Produces the text of a URL-style form body. Each BodyValue turns its value into escaped text
 * once, through textForm and escapeFormValue. formatBody then walks the template, copying its
 * characters and replacing each placeholder with the next value's text.
 */
#include "service/FormBody.h"

#include "service/JsonCodec.h"

namespace kavro {

std::string textForm(const Json& value) {
  switch (value.kind()) {
    case JsonKind::Absent:
      return "(null)";
    case JsonKind::Null:
      return "<null>";
    case JsonKind::Boolean:
      // Booleans are sent as 1 or 0, not true or false.
      return *value.boolean() ? "1" : "0";
    case JsonKind::Number:
      return value.number()->toString();
    case JsonKind::Text:
      return *value.text();
    case JsonKind::Array:
    case JsonKind::Object:
      return JSONFragment(value).value_or("(null)");
    // Dates are sent as whole seconds since the epoch. duration_cast truncates toward zero, so 1.9
    // s gives 1.
    case JsonKind::Date: {
      auto seconds =
          std::chrono::duration_cast<std::chrono::seconds>(value.dateValue()->time_since_epoch());
      return std::to_string(seconds.count());
    }
  }
  return "(null)";
}

std::string escapeFormValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    switch (ch) {
      case '%':
        out.append("%25");
        break;
      case '&':
        out.append("%26");
        break;
      case '+':
        out.append("%2B");
        break;
      default:
        out.push_back(ch);
    }
  }
  return out;
}

BodyValue::BodyValue(const Json& value)
    : text_(value.isAbsent() ? std::string("(null)") : escapeFormValue(textForm(value))) {}

std::string formatBody(std::string_view format, std::initializer_list<BodyValue> values) {
  return formatBody(format, std::span<const BodyValue>(values.begin(), values.size()));
}

std::string formatBody(std::string_view format, std::span<const BodyValue> values) {
  std::string body;
  body.reserve(format.size() + 32 * values.size());
  auto next = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char ch = format[i];
    // A '%' at the very end has no conversion character after it and is copied as it is.
    if (ch != '%' || i + 1 == format.size()) {
      body.push_back(ch);
      continue;
    }
    char conversion = format[i + 1];
    if (conversion == '%') {
      body.push_back('%');
      ++i;
    } else if (conversion == '@' || conversion == 'd') {
      // Once values run out, next stays at end and each further placeholder gets "(null)".
      body.append(next != values.end() ? next->text() : std::string("(null)"));
      if (next != values.end()) ++next;
      ++i;
    } else {
      // For any other conversion, such as "%s", only the '%' is copied here. The next character is
      // copied on the following pass.
      body.push_back(ch);
    }
  }
  return body;
}

}  // namespace kavro

#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/Json.h"

namespace kavro {

// The content of the session store: keys in byte order, each with a value of any kind
// but absent.
using SessionValues = std::map<std::string, Json, std::less<>>;

// The session store's file is a JSON document of our own:
//
//   {
//     "format" : "kavro-session-store",
//     "version" : 1,
//     "values" : {
//       "accessToken" : {"json" : "9f2c..."},
//       "loginTime" : {"date" : "1800000000.123456789"},
//       "userID" : {"json" : 12}
//     }
//   }
//
// Every value is wrapped in an object with exactly one member whose name says how to
// read it, so that a stored object is never taken for a wrapper and every kind comes
// back as it went in:
// - "json": a value without dates, kept as it is (texts, exact numbers, booleans, null,
//   arrays, objects);
// - "date": a date as the seconds since 1970-01-01 UTC in an exact decimal text, down to
//   the nanosecond ("-0.5" is half a second before);
// - "array" / "object": an array or object holding a date somewhere inside, with each
//   element or member wrapped in turn;
// - "absent": an absent element inside an array or object (value null).
//
// Members of the document other than these three are ignored, so that a later writer
// of the same version may add some. A document of another version is not read.
inline constexpr std::string_view kSessionStoreFormatName = "kavro-session-store";
inline constexpr int kSessionStoreFormatVersion = 1;

// Values nested deeper than this are not written (the wrapping doubles the depth of a
// value that holds a date, and the file must stay within the parser's nesting limit).
inline constexpr std::size_t kSessionValueMaxDepth = 200;

struct EncodedSessionStore {
  std::string text;
  // Entries that could not be written (a text or key that is not UTF-8, a value nested
  // too deep), each as "key: reason". They are missing from `text`.
  std::vector<std::string> leftOut;
};

EncodedSessionStore encodeSessionStore(const SessionValues& values);

// The values of a session store file, or nothing when the text is not one of this
// version, with the reason in `reason`. Any fault anywhere rejects the whole file.
std::optional<SessionValues> decodeSessionStore(const std::string& text, std::string& reason);

}  // namespace kavro

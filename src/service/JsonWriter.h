#pragma once

#include <optional>
#include <string>

#include "service/Json.h"
#include "service/JsonBase.h"

namespace kavro {

// Writes values as JSON text. Like the parser it keeps its own stack, so a value of
// any depth can be written (or refused by the nesting limit) without recursion.
class JsonWriter : public JsonBase {
 public:
  // Line breaks and two spaces of indentation per level, " : " between key and value.
  bool humanReadable() const { return humanReadable_; }
  void setHumanReadable(bool on) { humanReadable_ = on; }
  // Members in plain byte order of their keys instead of the object's own order.
  bool sortKeys() const { return sortKeys_; }
  void setSortKeys(bool on) { sortKeys_ = on; }

  // The top value must be an object or an array.
  std::optional<std::string> stringWithObject(const Json& value);
  // Any value.
  std::optional<std::string> stringWithFragment(const Json& value);

 private:
  bool write(const Json& value, std::string& out);
  void appendText(std::string& out, const std::string& text) const;
  void appendIndent(std::string& out) const;

  bool humanReadable_ = false;
  bool sortKeys_ = false;
};

}  // namespace kavro

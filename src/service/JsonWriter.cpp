/*
 * Turns a Json value into JSON text without recursion. write keeps a vector of frames, one per
 * open container. Its loop emits the next element or member of the innermost frame and closes that
 * container once its count is reached. stringWithObject checks the top value's kind and then
 * defers to stringWithFragment, which clears the trace, resets depth_ and runs write. Any failure
 * adds errors to the inherited trace, drops the partly built text and returns nullopt.
 */
#include "service/JsonWriter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kavro {

namespace {

// Gives the kind's name for the Unsupported error; every kind other than Absent and Date is
// reported as "value".
const char* kindName(JsonKind kind) {
  switch (kind) {
    case JsonKind::Absent:
      return "absent value";
    case JsonKind::Date:
      return "Date";
    default:
      return "value";
  }
}

}  // namespace

std::optional<std::string> JsonWriter::stringWithObject(const Json& value) {
  clearErrorTrace();
  // A scalar at the top is refused here with NotJson, before anything is written.
  if (!value.isObject() && !value.isArray()) {
    addErrorWithCode(JsonErrorCode::NotJson, "Not valid type for JSON");
    return std::nullopt;
  }
  return stringWithFragment(value);
}

std::optional<std::string> JsonWriter::stringWithFragment(const Json& value) {
  clearErrorTrace();
  // Must start at zero on each call, because a failed write leaves depth_ raised by the containers
  // that were still open, including the one refused for depth.
  depth_ = 0;
  std::string out;
  if (!write(value, out)) return std::nullopt;
  return out;
}

void JsonWriter::appendIndent(std::string& out) const {
  out.push_back('\n');
  // Example: at depth 2 this appends a line break and four spaces.
  out.append(2 * static_cast<std::size_t>(depth_), ' ');
}

void JsonWriter::appendText(std::string& out, const std::string& text) const {
  out.push_back('"');
  // Fast path: when no byte needs escaping, the text is copied in one append. Bytes from 0x80 up
  // never need escaping, so UTF-8 passes through unchanged on either path.
  bool plain = std::none_of(text.begin(), text.end(), [](char ch) {
    return static_cast<unsigned char>(ch) < 0x20 || ch == '"' || ch == '\\';
  });
  if (plain) {
    out.append(text);
  } else {
    for (char ch : text) {
      switch (ch) {
        case '"':
          out.append("\\\"");
          break;
        case '\\':
          out.append("\\\\");
          break;
        case '\b':
          out.append("\\b");
          break;
        case '\t':
          out.append("\\t");
          break;
        case '\n':
          out.append("\\n");
          break;
        case '\f':
          out.append("\\f");
          break;
        case '\r':
          out.append("\\r");
          break;
        default:
          if (static_cast<unsigned char>(ch) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(ch));
            out.append(escape);
          } else {
            out.push_back(ch);
          }
      }
    }
  }
  out.push_back('"');
}

bool JsonWriter::write(const Json& root, std::string& out) {
  // One entry per open container: the container and the position of its next element
  // or member (in `order` when the keys are sorted).
  struct Frame {
    const Json* container;
    std::size_t next = 0;
    std::vector<const JsonObject::Member*> order;
  };
  std::vector<Frame> stack;

  // Writes a scalar, or opens a container and pushes its frame.
  auto begin = [&](const Json& value) -> bool {
    switch (value.kind()) {
      case JsonKind::Null:
        out.append("null");
        return true;
      case JsonKind::Boolean:
        out.append(*value.boolean() ? "true" : "false");
        return true;
      case JsonKind::Number:
        value.number()->appendTo(out);
        return true;
      case JsonKind::Text:
        appendText(out, *value.text());
        return true;
      case JsonKind::Array:
      case JsonKind::Object: {
        // depth_ counts open containers, and maxDepth_ 0 means no limit. Example: with maxDepth_
        // 2, a third nested array raises depth_ to 3 and fails before its bracket is written or
        // its frame pushed.
        ++depth_;
        if (maxDepth_ != 0 && depth_ > maxDepth_) {
          addErrorWithCode(JsonErrorCode::NestedTooDeep, "Nested too deep");
          return false;
        }
        Frame frame{&value, 0, {}};
        if (value.isObject()) {
          out.push_back('{');
          // order holds pointers to the members sorted by key. std::sort is not stable, so members
          // with equal keys may come out in any order among themselves.
          if (sortKeys_) {
            for (const auto& member : value.members()) frame.order.push_back(&member);
            std::sort(frame.order.begin(), frame.order.end(),
                      [](const auto* a, const auto* b) { return a->first < b->first; });
          }
        } else {
          out.push_back('[');
        }
        stack.push_back(std::move(frame));
        return true;
      }
      default:
        addErrorWithCode(
            JsonErrorCode::Unsupported,
            std::string("JSON serialisation not supported for ") + kindName(value.kind()));
        return false;
    }
  };

  // After a failure inside a member, each enclosing object names the key it was writing.
  auto unwind = [&]() {
    // Walks the frames innermost first, and arrays add nothing. f.next - 1 is the member being
    // written, since next is advanced before begin runs. Example: {"a":{"b":<Date>}} leaves the
    // Date error, then "key b", then "key a".
    for (std::size_t i = stack.size(); i-- > 0;) {
      const Frame& f = stack[i];
      if (!f.container->isObject()) continue;
      const JsonObject::Member* member =
          sortKeys_ ? f.order[f.next - 1] : &f.container->members().memberList()[f.next - 1];
      addErrorWithCode(JsonErrorCode::Unsupported,
                       "Unsupported value for key " + member->first + " in object");
    }
  };

  // A scalar root is written whole by begin, so the loop below never runs for it.
  if (!begin(root)) return false;
  while (!stack.empty()) {
    Frame& f = stack.back();
    const Json& container = *f.container;
    std::size_t count = container.size();
    // All children are written. An empty container gets no line break, so it reads "[]" or "{}"
    // even in human-readable mode.
    if (f.next == count) {
      --depth_;
      if (humanReadable_ && count != 0) appendIndent(out);
      out.push_back(container.isObject() ? '}' : ']');
      stack.pop_back();
      continue;
    }
    // A comma goes before every child except the first.
    if (f.next != 0) out.push_back(',');
    if (humanReadable_) appendIndent(out);
    const Json* child;
    if (container.isObject()) {
      const JsonObject::Member* member =
          sortKeys_ ? f.order[f.next] : &container.members().memberList()[f.next];
      appendText(out, member->first);
      out.append(humanReadable_ ? " : " : ":");
      child = &member->second;
    } else {
      child = &container.items()[f.next];
    }
    ++f.next;  // before `begin`, which may grow the stack and move `f`
    if (!begin(*child)) {
      unwind();
      return false;
    }
  }
  return true;
}

}  // namespace kavro

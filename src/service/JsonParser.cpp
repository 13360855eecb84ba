/*
 * Turns UTF-8 text into a Json tree with an explicit stack instead of recursion, so nesting is
 * bounded by the depth limit rather than by the call stack. parse resets the state, runs
 * scanDocument, checks for trailing text and UTF-8 validity, and on failure returns the absent
 * value with a trace built innermost first: the specific error, then one context entry per open
 * container. Finished values wait on elements_ and members_ until their container closes, and
 * these stacks are lent from a per-thread spare between parses. Both entry points pass text
 * followed by a NUL byte (c_str or strlen), which the scan uses as its end mark.
 */
#include "service/JsonParser.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "service/Utf8.h"

namespace kavro {

namespace {

enum CharClass : unsigned char { kPlain = 0, kStop = 1, kHigh = 2 };

// Classes of bytes inside a text: plain bytes continue a run; the quote, the backslash
// and control bytes (including the terminating NUL) stop it; bytes from 0x80 start a
// multi-byte character that is checked as it is passed.
constexpr std::array<unsigned char, 256> kTextClass = [] {
  std::array<unsigned char, 256> table{};
  // Bytes 0 to 31 stop a run, so an unescaped control byte and the NUL end mark both reach the
  // checks that follow the run.
  for (int i = 0; i < 32; ++i) table[i] = kStop;
  table['"'] = kStop;
  table['\\'] = kStop;
  for (int i = 0x80; i < 256; ++i) table[i] = kHigh;
  return table;
}();

constexpr std::array<bool, 256> kWhitespace = [] {
  std::array<bool, 256> table{};
  // Besides space, tab, newline and carriage return, vertical tab and form feed are skipped too;
  // NUL is not, so skipping always stops at the end mark.
  for (unsigned char ch : {' ', '\t', '\n', '\v', '\f', '\r'}) table[ch] = true;
  return table;
}();

// Whether eight bytes hold no quote, backslash, control byte or byte from 0x80, tested
// together: runs of plain text are passed a word at a time.
bool isPlainAsciiWord(const unsigned char* p) {
  // Uses the zero-byte test: XOR with a repeated byte turns a match into 0, and (x - ones) & ~x
  // has some high bit set exactly when some byte of x is 0; a word with '"' in its first byte
  // gives 0 there, which borrows to 0xFF and flags it. The third term flags bytes below 0x20 the
  // same way, and OR-ing in w flags bytes from 0x80.
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  std::uint64_t w;
  // memcpy reads the eight bytes with no alignment requirement; scanString calls this only while
  // at least eight bytes remain before end_.
  std::memcpy(&w, p, sizeof w);
  std::uint64_t quote = w ^ (kOnes * '"');
  std::uint64_t backslash = w ^ (kOnes * '\\');
  std::uint64_t found = ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) |
                        ((w - kOnes * 0x20) & ~w) | w;
  return (found & kHighs) == 0;
}

bool isDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

// Gives -1 for any non-hex byte, the NUL end mark included, so scanHexQuad stops at the end of
// input.
int hexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

std::string hexMessage(const char* format, unsigned value) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Stacks whose capacity grew past this many entries are dropped on release instead of kept for the
// next parse.
constexpr std::size_t kScratchKeep = 4096;

}  // namespace

Json JsonParser::fragmentWithString(const std::string& text) {
  // Each top-level call starts a fresh trace, so errors from the previous parse do not carry over.
  clearErrorTrace();
  return parse(text.c_str(), text.size());
}

Json JsonParser::fragmentWithString(const char* text) {
  clearErrorTrace();
  // A null pointer is reported with the same code and message that parse uses for text that is not
  // UTF-8.
  if (!text) {
    addErrorWithCode(JsonErrorCode::NoInput, "Input was 'nil'");
    return {};
  }
  return parse(text, std::strlen(text));
}

Json JsonParser::objectWithString(const std::string& text) {
  // Parses any value first and only then rejects scalars, so a malformed document reports its
  // parse error rather than NotJson.
  return requireContainer(fragmentWithString(text));
}

Json JsonParser::objectWithString(const char* text) {
  return requireContainer(fragmentWithString(text));
}

Json JsonParser::requireContainer(Json value) {
  // An absent value already carries its parse error and passes through unchanged; only a
  // well-formed scalar gets NotJson.
  if (value.isAbsent() || value.isArray() || value.isObject()) return value;
  addErrorWithCode(JsonErrorCode::NotJson, "Valid fragment, but not JSON");
  return {};
}

Json JsonParser::parse(const char* input, std::size_t length) {
  // depth_ must be reset because a parse that failed midway leaves it at the depth where it
  // stopped.
  depth_ = 0;
  c_ = input;
  end_ = input + length;
  invalidUtf8_ = false;
  // Borrowing happens only while this parser's frame stack has no capacity, so a parser reused for
  // several replies keeps its own stacks.
  borrowScratch();
  // Empty already, unless an earlier parse was cut short by an exception.
  frames_.clear();
  elements_.clear();
  members_.clear();
  Json result;
  bool ok = scanDocument(result);
  if (ok) {
    skipWhitespace();
    // After a complete document only whitespace may precede the end mark; "[1] x" fails here with
    // TrailingGarbage.
    if (*c_) {
      addErrorWithCode(JsonErrorCode::TrailingGarbage, "Garbage after JSON");
      ok = false;
    }
  }
  // The text is read only up to its first NUL, and only texts are checked as they are
  // scanned; a reply that is not UTF-8 as a whole is no input at all, whatever else
  // the scan found.
  const char* end = input + length;
  // On success, scanned texts were already checked, so only the bytes from the stop point to the
  // full length remain; on failure the whole input is checked unless the scan itself already met a
  // bad sequence.
  bool valid =
      ok ? (c_ >= end || isValidUtf8(c_, end)) : (!invalidUtf8_ && isValidUtf8(input, end));
  if (!valid) {
    // The trace is replaced, not extended: earlier scan errors are dropped and NoInput is its only
    // entry.
    clearErrorTrace();
    addErrorWithCode(JsonErrorCode::NoInput, "Input was 'nil'");
    ok = false;
  }
  // Released on every outcome so the next parser on this thread can borrow the grown stacks.
  releaseScratch();
  if (!ok) return {};
  return result;
}

// Screens make a fresh parser for every reply. The working stacks therefore live on in
// one spare set per thread, lent to whichever parser runs, so that a new parser starts
// with stacks that have already grown instead of growing them again on every reply.
struct JsonParser::Scratch {
  std::vector<Frame> frames;
  std::vector<Json> elements;
  std::vector<JsonObject::Member> members;
};

namespace {
// One spare per thread, so parsers on different threads never share stacks; it is created at the
// first release.
thread_local std::unique_ptr<JsonParser::Scratch> tSpareScratch;
}

void JsonParser::borrowScratch() {
  // Only the frame stack is checked: a parser whose frame stack has capacity has run before and
  // keeps what it holds.
  if (!tSpareScratch || frames_.capacity() != 0) return;
  frames_.swap(tSpareScratch->frames);
  elements_.swap(tSpareScratch->elements);
  members_.swap(tSpareScratch->members);
}

void JsonParser::releaseScratch() {
  frames_.clear();
  elements_.clear();
  members_.clear();
  // A huge document's stacks are not worth keeping.
  if (frames_.capacity() > kScratchKeep) frames_ = {};
  if (elements_.capacity() > kScratchKeep) elements_ = {};
  if (members_.capacity() > kScratchKeep) members_ = {};
  if (!tSpareScratch) tSpareScratch = std::make_unique<Scratch>();
  // The spare keeps the larger of each pair: if this parser's frame stack holds 64 entries and the
  // spare's 16, they swap and the parser keeps the 16.
  if (tSpareScratch->frames.capacity() < frames_.capacity()) tSpareScratch->frames.swap(frames_);
  if (tSpareScratch->elements.capacity() < elements_.capacity())
    tSpareScratch->elements.swap(elements_);
  if (tSpareScratch->members.capacity() < members_.capacity())
    tSpareScratch->members.swap(members_);
}

void JsonParser::skipWhitespace() {
  while (kWhitespace[static_cast<unsigned char>(*c_)]) ++c_;
}

// Records the specific error first, then context for the innermost `frames` open containers, so
// the trace reads innermost first.
void JsonParser::fail(JsonErrorCode code, std::string description, std::size_t frames) {
  addErrorWithCode(code, std::move(description));
  addContext(frames);
}

void JsonParser::addContext(std::size_t frames) {
  if (invalidUtf8_) return;  // the whole trace becomes "no input"
  // Counts down from the innermost frame; an object frame names the key of its pending member, so
  // failing at x in {"a":{"b":x}} adds entries for "b" and then "a".
  for (std::size_t i = frames; i-- > 0;) {
    const Frame& f = frames_[i];
    if (f.isObject) {
      addErrorWithCode(JsonErrorCode::UnexpectedToken,
                       "Object value expected for key: " + members_[f.pending].first);
    } else {
      addErrorWithCode(JsonErrorCode::UnexpectedToken, "Expected value while parsing array");
    }
  }
}

bool JsonParser::enterContainer(bool isObject) {
  ++depth_;
  // A maxDepth of 0 falls back to kSafetyDepthLimit; depth_ is raised before the check, so with
  // the default of 512 the 513th nested bracket fails.
  unsigned limit = maxDepth_ != 0 ? maxDepth_ : kSafetyDepthLimit;
  if (depth_ > limit) {
    // All open frames get context here, since the container that went too deep was never pushed.
    fail(JsonErrorCode::NestedTooDeep, "Nested too deep", frames_.size());
    return false;
  }
  // base marks where this container's children start on the shared stack; pending starts at 0 and
  // is set when a key is read.
  frames_.push_back(Frame{isObject, isObject ? members_.size() : elements_.size(), 0});
  return true;
}

Json JsonParser::closeArray() {
  // Moves the entries above base into a new shared array and truncates the stack back to base,
  // leaving the children of enclosing containers below it untouched.
  std::size_t base = frames_.back().base;
  frames_.pop_back();
  --depth_;
  auto items = std::make_shared<JsonArray>();
  items->reserve(elements_.size() - base);
  for (std::size_t i = base; i < elements_.size(); ++i) items->push_back(std::move(elements_[i]));
  elements_.resize(base);
  Json value;
  value.value_.emplace<std::shared_ptr<JsonArray>>(std::move(items));
  return value;
}

Json JsonParser::closeObject() {
  std::size_t base = frames_.back().base;
  frames_.pop_back();
  --depth_;
  auto object = std::make_shared<JsonObject>();
  object->members_.reserve(members_.size() - base);
  for (std::size_t i = base; i < members_.size(); ++i)
    object->members_.push_back(std::move(members_[i]));
  members_.resize(base);
  // Duplicate keys are resolved only now, with all members in place, so {"a":1,"a":2} ends with
  // one member "a" holding 2.
  object->adoptMembers();
  Json value;
  value.value_.emplace<std::shared_ptr<JsonObject>>(std::move(object));
  return value;
}

// The scan is a loop over three states instead of a recursion: scanning a value,
// continuing an open array, and continuing an open object. Each value is built in the
// place where it belongs: the result, the pending member of the innermost object, or a
// new element of the innermost array.
bool JsonParser::scanDocument(Json& result) {
  enum class State { Value, ArrayNext, ObjectNext };
  State state = State::Value;
  for (;;) {
    switch (state) {
      case State::Value: {
        skipWhitespace();
        // Opening a container stores no value yet; its value is made and placed when the matching
        // bracket closes.
        if (*c_ == '[' || *c_ == '{') {
          bool isObject = *c_ == '{';
          ++c_;
          if (!enterContainer(isObject)) return false;
          state = isObject ? State::ObjectNext : State::ArrayNext;
          continue;
        }
        if (!scanScalar(slot(result))) {
          // The scalar's own error is already recorded; every open container was waiting for this
          // value, so each gets a context entry.
          addContext(frames_.size());
          return false;
        }
        break;  // to the separator after a value
      }
      case State::ArrayNext: {
        if (!*c_) {
          // The innermost container gets no context entry because the failure is in its own
          // syntax. "[" ends here with the array message, while for "[ " the whitespace is passed
          // first and the end is met in the Value state as "Unexpected end of string".
          fail(JsonErrorCode::EndOfInput, "End of input while parsing array", frames_.size() - 1);
          return false;
        }
        skipWhitespace();
        if (*c_ != ']') {
          state = State::Value;
          continue;
        }
        ++c_;
        Json closed = closeArray();
        // The closed array becomes the value its parent was waiting for and then goes through the
        // same separator check as a scalar.
        slot(result) = std::move(closed);
        break;
      }
      case State::ObjectNext: {
        if (!*c_) {
          fail(JsonErrorCode::EndOfInput, "End of input while parsing object", frames_.size() - 1);
          return false;
        }
        skipWhitespace();
        if (*c_ == '}') {
          ++c_;
          Json closed = closeObject();
          slot(result) = std::move(closed);
          break;
        }
        if (*c_ != '"') {
          fail(JsonErrorCode::UnexpectedToken, "Object key string expected", frames_.size() - 1);
          return false;
        }
        ++c_;
        // pending records this member's position so a failure inside its value can name the key;
        // the key and later its value fill the member in place.
        frames_.back().pending = members_.size();
        // The reference stays valid during scanString because nothing else is pushed onto members_
        // until the key is complete.
        std::string& key = members_.emplace_back().first;
        if (!scanString(key)) {
          fail(JsonErrorCode::UnexpectedToken, "Object key string expected", frames_.size() - 1);
          return false;
        }
        skipWhitespace();
        if (*c_ != ':') {
          fail(JsonErrorCode::UnexpectedToken, "Expected ':' separating key and value",
               frames_.size() - 1);
          return false;
        }
        ++c_;
        state = State::Value;
        continue;
      }
    }

    // A value is complete: the document ends, or its container expects a separator.
    if (frames_.empty()) return true;
    bool inObject = frames_.back().isObject;
    char close = inObject ? '}' : ']';
    skipWhitespace();
    if (*c_ == ',') {
      ++c_;
      skipWhitespace();
      // Whitespace after the comma is passed first, so "[1, ]" is caught as well as "[1,]".
      if (*c_ == close) {
        fail(
            JsonErrorCode::TrailingComma,
            inObject ? "Trailing comma disallowed in object" : "Trailing comma disallowed in array",
            frames_.size() - 1);
        return false;
      }
    }
    state = inObject ? State::ObjectNext : State::ArrayNext;
  }
}

bool JsonParser::scanScalar(Json& value) {
  switch (*c_) {
    case '"': {
      ++c_;
      return scanString(value.value_.emplace<std::string>());
    }
    case 't':
      // Bytes are compared left to right and stop at the first mismatch; the end mark matches no
      // letter, so "tr" at the end fails without reading past it.
      if (c_[1] == 'r' && c_[2] == 'u' && c_[3] == 'e') {
        c_ += 4;
        value.value_.emplace<bool>(true);
        return true;
      }
      addErrorWithCode(JsonErrorCode::UnexpectedToken, "Expected 'true'");
      return false;
    case 'f':
      if (c_[1] == 'a' && c_[2] == 'l' && c_[3] == 's' && c_[4] == 'e') {
        c_ += 5;
        value.value_.emplace<bool>(false);
        return true;
      }
      addErrorWithCode(JsonErrorCode::UnexpectedToken, "Expected 'false'");
      return false;
    case 'n':
      if (c_[1] == 'u' && c_[2] == 'l' && c_[3] == 'l') {
        c_ += 4;
        value.value_.emplace<Json::Null>();
        return true;
      }
      addErrorWithCode(JsonErrorCode::UnexpectedToken, "Expected 'null'");
      return false;
    // A leading '+' gets its own BadNumber message instead of the generic unrecognised-character
    // one.
    case '+':
      addErrorWithCode(JsonErrorCode::BadNumber, "Leading + disallowed in number");
      return false;
    case '\0':
      addErrorWithCode(JsonErrorCode::EndOfInput, "Unexpected end of string");
      return false;
    default:
      if (*c_ == '-' || isDigit(*c_)) return scanNumber(value);
      addErrorWithCode(JsonErrorCode::UnexpectedToken, "Unrecognised leading character");
      return false;
  }
}

bool JsonParser::scanNumber(Json& value) {
  // Digits go into an Accumulator, and c_ moves only after the whole number has matched; result()
  // is where a well-formed number can still fail.
  Decimal::Accumulator number;
  const char* p = c_;
  if (*p == '-') {
    number.setNegative();
    ++p;
    if (!isDigit(*p)) {
      addErrorWithCode(JsonErrorCode::BadNumber, "No digits after initial minus");
      return false;
    }
  }
  // After a leading 0 no digit may follow: "0" and "0.5" pass, "01" fails; the 0 itself adds no
  // digit to the accumulator.
  if (*p == '0') {
    ++p;
    if (isDigit(*p)) {
      addErrorWithCode(JsonErrorCode::BadNumber, "Leading 0 disallowed in number");
      return false;
    }
  } else {
    while (isDigit(*p)) number.addDigit(*p++ - '0');
  }
  if (*p == '.') {
    ++p;
    if (!isDigit(*p)) {
      addErrorWithCode(JsonErrorCode::BadNumber, "No digits after decimal point");
      return false;
    }
    while (isDigit(*p)) number.addFractionDigit(*p++ - '0');
  }
  if (*p == 'e' || *p == 'E') {
    ++p;
    // The exponent sign is optional and only '-' changes the accumulator, so 1e+2 and 1e2 scan
    // alike.
    if (*p == '+' || *p == '-') {
      if (*p == '-') number.setExponentNegative();
      ++p;
    }
    if (!isDigit(*p)) {
      addErrorWithCode(JsonErrorCode::BadNumber, "No digits after exponent");
      return false;
    }
    while (isDigit(*p)) number.addExponentDigit(*p++ - '0');
  }
  c_ = p;
  std::optional<Decimal> decimal = number.result();
  if (!decimal) {
    addErrorWithCode(JsonErrorCode::BadNumber, "Failed creating decimal instance");
    return false;
  }
  value.value_.emplace<Decimal>(*decimal);
  return true;
}

bool JsonParser::scanString(std::string& out) {
  // Appends decoded text to out and leaves c_ just past the closing quote. Plain runs are copied
  // in one append; each stop is then a quote, a control byte or end mark, or a backslash.
  bool reserved = false;
  for (;;) {
    const auto* p = reinterpret_cast<const unsigned char*>(c_);
    const auto* run = p;
    const auto* end = reinterpret_cast<const unsigned char*>(end_);
    for (;;) {
      while (end - p >= 8 && isPlainAsciiWord(p)) p += 8;
      // Once fewer than eight bytes remain, bytes go one at a time; the end mark is a stop byte,
      // so the run never passes it.
      unsigned char kind = kTextClass[*p];
      if (kind == kPlain) {
        ++p;
        continue;
      }
      if (kind == kStop) break;
      // A length of 0 is taken as a malformed sequence; no trace entry is added, since parse turns
      // the whole result into NoInput.
      std::size_t n = utf8SequenceLength(p);
      if (n == 0) {
        invalidUtf8_ = true;
        return false;
      }
      p += n;
    }
    // The run is copied before the stop byte is examined, so a text without escapes costs a single
    // append.
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    c_ = reinterpret_cast<const char*>(p);
    unsigned char ch = *p;
    if (ch == '"') {
      ++c_;
      return true;
    }
    // The end mark is below 0x20 too, so an unterminated "abc reports Unescaped control character
    // '0x0'.
    if (ch < 0x20) {
      addErrorWithCode(JsonErrorCode::ControlCharacter,
                       hexMessage("Unescaped control character '0x%x'", ch));
      return false;
    }
    // A backslash: the escape letter decides. A text with escapes is built in pieces;
    // room up to the next quote avoids growing it piece by piece.
    if (!reserved) {
      // strchr finds the next quote byte, which may be an escaped one, so the reservation is an
      // estimate, not a bound.
      if (const char* quote = std::strchr(c_, '"'))
        out.reserve(out.size() + static_cast<std::size_t>(quote - c_));
      reserved = true;
    }
    ++c_;
    // After a trailing backslash this is the end mark, which falls to the default branch and is
    // reported as illegal escape 0x0.
    switch (*c_) {
      case '"':
      case '\\':
      case '/':
        out.push_back(*c_++);
        break;
      case 'b':
        out.push_back('\b'), ++c_;
        break;
      case 'f':
        out.push_back('\f'), ++c_;
        break;
      case 'n':
        out.push_back('\n'), ++c_;
        break;
      case 'r':
        out.push_back('\r'), ++c_;
        break;
      case 't':
        out.push_back('\t'), ++c_;
        break;
      case 'u':
        ++c_;
        if (!scanUnicodeEscape(out)) return false;
        break;
      default: {
        // The message names the letter by its code point (U+1F600 as 0x1f600).
        unsigned letter = static_cast<unsigned char>(*c_);
        if (letter >= 0x80) {
          // A malformed letter after the backslash marks the input invalid, as in the run check,
          // instead of recording an escape error.
          auto decoded = decodeUtf8(reinterpret_cast<const unsigned char*>(c_));
          if (!decoded) {
            invalidUtf8_ = true;
            return false;
          }
          letter = *decoded;
        }
        addErrorWithCode(JsonErrorCode::IllegalEscape,
                         hexMessage("Illegal escape sequence '0x%x'", letter));
        return false;
      }
    }
    // An escape that ends right at the end mark is reported here, for example an unterminated
    // "ab\n; otherwise the loop starts a new run at c_.
    if (!*c_) {
      addErrorWithCode(JsonErrorCode::EndOfInput, "Unexpected EOF while parsing string");
      return false;
    }
  }
}

// Reads exactly four hex digits, most significant first: "00e9" gives 0xE9, which is 233. A
// non-hex byte stops it with c_ left on that byte.
bool JsonParser::scanHexQuad(unsigned& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    int digit = hexValue(*c_);
    if (digit < 0) {
      addErrorWithCode(JsonErrorCode::BrokenUnicode, "Missing hex digit in quad");
      return false;
    }
    value = value * 16 + static_cast<unsigned>(digit);
    ++c_;
  }
  return true;
}

bool JsonParser::scanUnicodeEscape(std::string& out) {
  // Each failure adds its specific reason and then the general message; a failing scanHexQuad has
  // already added its own entry before both.
  auto broken = [this](const char* reason) {
    if (reason) addErrorWithCode(JsonErrorCode::BrokenUnicode, reason);
    addErrorWithCode(JsonErrorCode::BrokenUnicode, "Broken unicode character");
    return false;
  };
  unsigned hi = 0;
  if (!scanHexQuad(hi)) return broken("Missing hex quad");
  char32_t codePoint = hi;
  if (hi >= 0xD800 && hi <= 0xDBFF) {
    if (c_[0] != '\\' || c_[1] != 'u') return broken("Missing low character in surrogate pair");
    c_ += 2;
    unsigned lo = 0;
    if (!scanHexQuad(lo)) return broken("Missing low character in surrogate pair");
    if (lo < 0xDC00 || lo > 0xDFFF) return broken("Invalid low surrogate char");
    codePoint = 0x10000 + (hi - 0xD800) * 0x400 + (lo - 0xDC00);
  } else if (hi >= 0xDC00 && hi <= 0xDFFF) {
    // A low surrogate with no high surrogate before it is rejected.
    return broken("Invalid high character in surrogate pair");
  }
  appendUtf8(out, codePoint);
  return true;
}

}  // namespace kavro

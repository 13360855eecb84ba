/*
 * Pins down every error JsonParser can report and the other rules of its parsing. Each failure row
 * is parsed through objectWithString, which wants an array or object at the top, or through
 * fragmentWithString, which takes any value. It must give an absent value and exactly the listed
 * trace of "code description" entries, innermost first. Each enclosing array adds an "Expected
 * value while parsing array" entry and each enclosing object adds a key entry, so a nested failure
 * names every level. The other tests cover missing input, trace reset between calls, nesting
 * limits, exact decimal numbers, Unicode texts, accepted leniencies and duplicate keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/JsonCodec.h"
#include "service/JsonParser.h"
#include "support/JsonTrace.h"

namespace kavro {
namespace {

using test::traceOf;

// Object calls objectWithString, so a lone scalar fails with error 4; Fragment calls
// fragmentWithString, which accepts any value at the top.
enum class Entry { Object, Fragment };

// One row of the failure table; name also becomes the test name.
struct FailureCase {
  const char* name;
  std::string input;
  // The expected entries as traceOf gives them, innermost error first.
  std::vector<std::string> trace;
  Entry entry = Entry::Object;
};

// Added once for each array that encloses a failed value. An array that itself meets a trailing
// comma or end of input reports that directly instead, as in "[1,]" and "[1". With "[ ", the
// failure happens in the value, so its trace ends with this entry.
const std::string kExpectedInArray = "3 Expected value while parsing array";

// Every error the parser can report, with the whole trace it leaves.
const std::vector<FailureCase> kFailures = {
    {"trailing comma in array", "[1,]", {"9 Trailing comma disallowed in array"}},
    {"trailing comma in object", R"({"a":1,})", {"9 Trailing comma disallowed in object"}},
    {"trailing comma after whitespace", "[1 , \n ]", {"9 Trailing comma disallowed in array"}},
    {"leading zero", "[01]", {"2 Leading 0 disallowed in number", kExpectedInArray}},
    {"negative leading zero", "[-01]", {"2 Leading 0 disallowed in number", kExpectedInArray}},
    {"lone minus", "[-]", {"2 No digits after initial minus", kExpectedInArray}},
    {"point without digits", "[1.]", {"2 No digits after decimal point", kExpectedInArray}},
    {"exponent without digits", "[1e]", {"2 No digits after exponent", kExpectedInArray}},
    {"signed exponent without digits", "[1E+]", {"2 No digits after exponent", kExpectedInArray}},
    {"leading plus", "[+1]", {"2 Leading + disallowed in number", kExpectedInArray}},
    {"leading plus at the top", "+1", {"2 Leading + disallowed in number"}, Entry::Fragment},
    {"absurd exponent", "[1e999999999]", {"2 Failed creating decimal instance", kExpectedInArray}},
    {"absurd negative exponent",
     "[1e-999999999]",
     {"2 Failed creating decimal instance", kExpectedInArray}},
    {"39 significant digits",
     "[123456789012345678901234567890123456789]",
     {"2 Failed creating decimal instance", kExpectedInArray}},
    {"text ends at the end of input",
     "\"abc",
     {"5 Unescaped control character '0x0'"},
     Entry::Fragment},
    {"tab inside a text", "[\"a\tb\"]", {"5 Unescaped control character '0x9'", kExpectedInArray}},
    {"input ends right after an escape",
     "[\"a\\n",
     {"11 Unexpected EOF while parsing string", kExpectedInArray}},
    {"backslash at the end of input",
     "[\"a\\",
     {"8 Illegal escape sequence '0x0'", kExpectedInArray}},
    {"illegal escape letter", "[\"\\x\"]", {"8 Illegal escape sequence '0x78'", kExpectedInArray}},
    {"lone low surrogate",
     "[\"\\uDE00\"]",
     {"6 Invalid high character in surrogate pair", "6 Broken unicode character",
      kExpectedInArray}},
    {"high surrogate without low",
     "[\"\\ud83d\"]",
     {"6 Missing low character in surrogate pair", "6 Broken unicode character", kExpectedInArray}},
    {"high surrogate, then another escape",
     "[\"\\ud83d\\n\"]",
     {"6 Missing low character in surrogate pair", "6 Broken unicode character", kExpectedInArray}},
    {"high surrogate, then a short quad",
     "[\"\\ud83d\\u12\"]",
     {"6 Missing hex digit in quad", "6 Missing low character in surrogate pair",
      "6 Broken unicode character", kExpectedInArray}},
    {"low half out of range",
     "[\"\\ud83d\\u0041\"]",
     {"6 Invalid low surrogate char", "6 Broken unicode character", kExpectedInArray}},
    {"short quad",
     "[\"\\u12G4\"]",
     {"6 Missing hex digit in quad", "6 Missing hex quad", "6 Broken unicode character",
      kExpectedInArray}},
    {"lone text at the top", "\"x\"", {"4 Valid fragment, but not JSON"}},
    {"number at the top", " 12 ", {"4 Valid fragment, but not JSON"}},
    {"garbage after the value", "[1] x", {"10 Garbage after JSON"}},
    {"letter after a literal", "truex", {"10 Garbage after JSON"}, Entry::Fragment},
    {"unknown leading character", "[*]", {"3 Unrecognised leading character", kExpectedInArray}},
    {"misspelt true", "[tru]", {"3 Expected 'true'", kExpectedInArray}},
    {"misspelt false", "[fals]", {"3 Expected 'false'", kExpectedInArray}},
    {"misspelt null", "[nul]", {"3 Expected 'null'", kExpectedInArray}},
    {"empty input", "", {"11 Unexpected end of string"}},
    {"whitespace only", " \n\t", {"11 Unexpected end of string"}},
    {"array ends after bracket", "[", {"11 End of input while parsing array"}},
    {"array ends after element", "[1", {"11 End of input while parsing array"}},
    {"array ends after comma", "[1,", {"11 End of input while parsing array"}},
    {"array ends after whitespace", "[ ", {"11 Unexpected end of string", kExpectedInArray}},
    {"object ends after brace", "{", {"11 End of input while parsing object"}},
    {"object ends after member", R"({"a":1)", {"11 End of input while parsing object"}},
    {"object ends after comma", R"({"a":1,)", {"11 End of input while parsing object"}},
    {"object ends after whitespace", "{ ", {"3 Object key string expected"}},
    {"key is not a text", "{1:2}", {"3 Object key string expected"}},
    {"key with a bad escape",
     R"({"a\x":1})",
     {"8 Illegal escape sequence '0x78'", "3 Object key string expected"}},
    {"missing colon", R"({"a" 1})", {"3 Expected ':' separating key and value"}},
    {"missing value",
     R"({"a":})",
     {"3 Unrecognised leading character", "3 Object value expected for key: a"}},
    {"nested failure names every level",
     R"({"list":[{"k":[1,]}]})",
     {"9 Trailing comma disallowed in array", "3 Object value expected for key: k",
      kExpectedInArray, "3 Object value expected for key: list"}},
    {"not UTF-8 inside a text", "[\"\xff\"]", {"12 Input was 'nil'"}},
    {"not UTF-8 after the value", "[1]\xc3", {"12 Input was 'nil'"}},
    {"not UTF-8 after an earlier error", "[1,]\xed\xa0\x80", {"12 Input was 'nil'"}},
    {"overlong form", "[\"\xc0\xaf\"]", {"12 Input was 'nil'"}},
};

// Runs the test below once per kFailures row.
class ParserFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ParserFailure, LeavesTheWholeTraceInnermostFirst) {
  const FailureCase& c = GetParam();
  JsonParser parser;
  Json value = c.entry == Entry::Object ? parser.objectWithString(c.input)
                                        : parser.fragmentWithString(c.input);
  // A failure gives an absent value, never a partial tree.
  EXPECT_TRUE(value.isAbsent());
  EXPECT_EQ(traceOf(parser), c.trace);
}

INSTANTIATE_TEST_SUITE_P(Table, ParserFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) {
                           std::string name;
                           // Every character that is not a letter or digit becomes '_', since test
                           // names allow only those: "high surrogate, then another escape" becomes
                           // "high_surrogate__then_another_escape". The cast to unsigned char
                           // keeps isalnum defined for bytes above 127.
                           for (char ch : std::string(info.param.name))
                             name.push_back(std::isalnum(static_cast<unsigned char>(ch)) ? ch
                                                                                         : '_');
                           return name;
                         });

TEST(Parser, NoInputIsErrorTwelve) {
  JsonParser parser;
  // The cast picks the pointer overload, so the call sees no input at all and reports error 12,
  // unlike "", which gives error 11.
  EXPECT_TRUE(parser.objectWithString(static_cast<const char*>(nullptr)).isAbsent());
  EXPECT_EQ(traceOf(parser), std::vector<std::string>{"12 Input was 'nil'"});
}

TEST(Parser, EveryCallStartsWithAnEmptyTrace) {
  JsonParser parser;
  parser.objectWithString("[1,]");
  ASSERT_TRUE(parser.hasErrors());
  // A success after a failure leaves no trace, because each call clears the one before.
  EXPECT_TRUE(parser.objectWithString("[1]").isArray());
  EXPECT_FALSE(parser.errorTrace().has_value());
}

TEST(Parser, NestingLimitDefaultsTo512) {
  JsonParser parser;
  EXPECT_EQ(parser.maxDepth(), 512u);
  // 512 nested arrays are still within the limit.
  EXPECT_TRUE(parser.objectWithString(std::string(512, '[') + std::string(512, ']')).isArray());

  EXPECT_TRUE(parser.objectWithString(std::string(513, '[') + std::string(513, ']')).isAbsent());
  auto trace = traceOf(parser);
  // One "Nested too deep" entry at the 513th level, plus one array entry for each of the 512
  // enclosing arrays.
  ASSERT_EQ(trace.size(), 513u);
  EXPECT_EQ(trace.front(), "7 Nested too deep");
  EXPECT_EQ(trace.back(), kExpectedInArray);
}

TEST(Parser, NestingLimitCountsObjectsAndArraysAlike) {
  JsonParser parser;
  // Depth counts containers: {"a":[1]} is two levels and passes, while {"a":[{}]} is three and
  // fails.
  parser.setMaxDepth(2);
  EXPECT_TRUE(parser.objectWithString(R"({"a":[1]})").isObject());
  EXPECT_TRUE(parser.objectWithString(R"({"a":[{}]})").isAbsent());
  EXPECT_EQ(traceOf(parser), (std::vector<std::string>{"7 Nested too deep", kExpectedInArray,
                                                       "3 Object value expected for key: a"}));
}

// With no limit the parser must survive nesting far beyond what a recursive parser's
// stack could hold, both when the document is whole and when it breaks at the bottom.
TEST(Parser, UnlimitedNestingDoesNotExhaustTheStack) {
  constexpr std::size_t kDepth = 100'000;
  JsonParser parser;
  // Zero turns the configured limit off; kSafetyDepthLimit still applies.
  parser.setMaxDepth(0);
  Json deep = parser.objectWithString(std::string(kDepth, '[') + std::string(kDepth, ']'));
  ASSERT_TRUE(deep.isArray());
  std::size_t depth = 0;
  // Walks down by pointer rather than by recursion, counting one level per array.
  for (const Json* v = &deep; v->isArray(); v = &(*v)[0]) ++depth;
  EXPECT_EQ(depth, kDepth);

  EXPECT_TRUE(parser.objectWithString(std::string(kDepth, '[')).isAbsent());
  // An unclosed bracket at each level: the innermost reports end of input and each of the 99,999
  // enclosing arrays adds its entry, 100,000 in all.
  EXPECT_EQ(parser.errorEntries().size(), kDepth);
  EXPECT_EQ(parser.errorEntries().front().description, "End of input while parsing array");

  // The safety limit stops a failure far down from leaving an error per level forever.
  EXPECT_TRUE(
      parser.objectWithString(std::string(JsonParser::kSafetyDepthLimit + 1, '[')).isAbsent());
  // With kSafetyDepthLimit + 1 brackets, the innermost level hits the limit and reports "Nested
  // too deep", and each enclosing array adds one entry.
  EXPECT_EQ(parser.errorEntries().size(), JsonParser::kSafetyDepthLimit + 1);
  EXPECT_EQ(parser.errorEntries().front().description, "Nested too deep");

  Json copy = deep;  // shared, then both destroyed without recursion
  // Writing through the copy leaves deep with its single element.
  copy.mutableItems().clear();
  EXPECT_EQ(deep.size(), 1u);
}

struct NumberCase {
  std::string json;
  std::string text;  // shortest decimal form
};

TEST(Parser, NumbersAreExactWithTheirShortestText) {
  // Accepted values are exact: up to 38 significant digits (trailing zeros not counted) and powers
  // from 1e-128 to 1e164. Zero with any exponent is 0, and negative zero prints as 0.
  const std::vector<NumberCase> cases = {
      {"12", "12"},
      {"1.50", "1.5"},
      {"1e2", "100"},
      {"2.3e2", "230"},
      {"1E-3", "0.001"},
      {"-0", "0"},
      {"-0.0e5", "0"},
      {"0e999999999", "0"},
      {"-1.5e-3", "-0.0015"},
      {"0.1", "0.1"},
      {"100726", "100726"},
      {"9007199254740993", "9007199254740993"},  // not representable as a double
      {"12345678901234567890123456789012345678", "12345678901234567890123456789012345678"},
      {"1234567890123456789012345678901234567800000",
       "1234567890123456789012345678901234567800000"},
      {"0.00000000000000000000000000000000000000000000000000000000000000000000000000000001",
       "1e-80"},
      {"1e127", "1" + std::string(127, '0')},
      {"1e164", "1" + std::string(164, '0')},
      {"1e-128", "0." + std::string(127, '0') + "1"},
  };
  JsonParser parser;
  for (const auto& c : cases) {
    Json value = parser.fragmentWithString(c.json);
    ASSERT_TRUE(value.isNumber()) << c.json;
    // The "1e-80" row is shorthand; toString writes plain decimals, so the expected text is "0.",
    // then 79 zeros, then "1".
    std::string expected = c.text == "1e-80" ? "0." + std::string(79, '0') + "1" : c.text;
    EXPECT_EQ(value.number()->toString(), expected) << c.json;
  }
  // Each lies just past a limit that the accepted cases reach: 1e165, 1e-129, or too many
  // significant digits.
  for (const char* tooBig : {"1e165", "1e-129", "123456789012345678901234567890123456789e-50",
                             "1.0000000000000000000000000000000000000001"}) {
    EXPECT_TRUE(parser.fragmentWithString(tooBig).isAbsent()) << tooBig;
    // A failed number is reported with error 2 alone, since fragmentWithString puts no container
    // around it.
    EXPECT_EQ(traceOf(parser), std::vector<std::string>{"2 Failed creating decimal instance"})
        << tooBig;
  }
}

TEST(Parser, TextsAreUnicode) {
  JsonParser parser;
  Json v = parser.objectWithString(
      R"(["\ud83d\ude00", "a\u0000b", "\"\\\/\b\f\n\r\t", "期中考 é", "\u00e9\u4E2D"])");
  ASSERT_TRUE(v.isArray());
  EXPECT_EQ(v[0], "\xF0\x9F\x98\x80");  // one character, U+1F600
  // The escaped NUL stays in the text; the length argument keeps the literal from ending at it.
  EXPECT_EQ(v[1], std::string("a\0b", 3));
  EXPECT_EQ(v[2], "\"\\/\b\f\n\r\t");
  EXPECT_EQ(v[3], "期中考 é");
  EXPECT_EQ(v[4], "é中");
}

TEST(Parser, KeepsTheLeniencies) {
  JsonParser parser;
  // Missing commas between elements and between members are accepted.
  Json two = parser.objectWithString("[1 2]");
  ASSERT_EQ(two.size(), 2u);
  // The missing comma still yields two separate elements.
  EXPECT_EQ(two[1].int64(), 2);
  EXPECT_EQ(parser.objectWithString(R"({"a":1 "b":[3 4]})")["b"].size(), 2u);
  // Vertical tab and form feed are whitespace.
  EXPECT_TRUE(parser.objectWithString("\v[\f1\v]\f").isArray());
  // The first NUL ends the input.
  EXPECT_EQ(parser.objectWithString(std::string("[1]\0garbage", 11)).size(), 1u);
}

TEST(Parser, DuplicateKeysKeepTheLastValue) {
  JsonParser parser;
  Json small = parser.objectWithString(R"({"a":1,"b":2,"a":3})");
  EXPECT_EQ(small.size(), 2u);
  // The later value replaces the earlier one without adding a member.
  EXPECT_EQ(small["a"].int64(), 3);
  EXPECT_EQ(small.members().memberList().front().first, "a");  // first position kept

  std::string large = "{";
  // Forty members over thirty keys, k0 to k29, so k0 to k9 appear twice; with "end" that leaves 31
  // members.
  for (int i = 0; i < 40; ++i)
    large += "\"k" + std::to_string(i % 30) + "\":" + std::to_string(i) + ",";
  large += "\"end\":true}";
  Json big = parser.objectWithString(large);
  EXPECT_EQ(big.size(), 31u);
  // k5 is written at i = 5 and again at i = 35, so 35 wins; k29 is written only once.
  EXPECT_EQ(big["k5"].int64(), 35);
  EXPECT_EQ(big["k29"].int64(), 29);
  EXPECT_EQ(big["end"].boolean(), true);
}

}  // namespace
}  // namespace kavro

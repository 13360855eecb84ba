/*
 * Tests the JSON writer, and the codec that pairs it with a parser, by feeding values and
 * comparing exact text. Covered are escaping, compact and human-readable output, round trips,
 * refusal of values with no JSON form, nesting limits, error chains and the free convenience
 * functions. Failures are read through traceOf, which lists a component's error entries as "CODE
 * MESSAGE" lines, innermost first. stringWithObject accepts only an object or array at the top,
 * while stringWithFragment takes any value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/JsonCodec.h"
#include "service/JsonWriter.h"
#include "support/JsonTrace.h"

namespace kavro {
namespace {

using test::traceOf;

TEST(Writer, EscapesOnlyControlCharactersQuoteAndBackslash) {
  struct Case {
    std::string text;
    std::string json;
  } cases[] = {
      {"a\tb", R"("a\tb")"},
      {std::string("\x01", 1), R"("\u0001")"},
      {std::string("\0", 1), R"("\u0000")"},
      {"\x1f", R"("\u001f")"},
      {"\b\f\n\r", R"("\b\f\n\r")"},
      {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
      {"a/b", R"("a/b")"},
      {"期中考 é \xF0\x9F\x98\x80", "\"期中考 é \xF0\x9F\x98\x80\""},
      {"\x7f", "\"\x7f\""},
  };
  JsonWriter writer;
  // One writer serves every case, so a call must leave nothing behind that changes the next call's
  // output.
  for (const auto& c : cases) EXPECT_EQ(writer.stringWithFragment(Json(c.text)), c.json) << c.json;
}

TEST(Writer, WritesScalarsAndContainers) {
  // Keys come out in insertion order when sorting is off, and empty containers are written as {}
  // and [].
  Json value = Json::object({{"n", Json::array({1, Json::number(1.5), -3, nullptr, true, false})},
                             {"empty", Json::object()},
                             {"list", Json::array()}});
  JsonWriter writer;
  EXPECT_EQ(writer.stringWithObject(value),
            R"({"n":[1,1.5,-3,null,true,false],"empty":{},"list":[]})");
}

// Human-readable output indents two spaces per level and puts " : " between key and value. Empty
// containers stay on one line. Sorting puts "a" before "b" even though "b" was inserted first.
TEST(Writer, HumanReadableAndSortedKeys) {
  JsonWriter writer;
  writer.setHumanReadable(true);
  writer.setSortKeys(true);
  Json value = Json::object(
      {{"b", Json::object({{"c", Json::array({1, Json::object()})}})}, {"a", Json::array()}});
  EXPECT_EQ(writer.stringWithObject(value),
            "{\n  \"a\" : [],\n  \"b\" : {\n    \"c\" : [\n      1,\n      {}\n    ]\n  }\n}");
  // Sorting stays on after human-readable is switched off; the two settings are independent.
  writer.setHumanReadable(false);
  EXPECT_EQ(writer.stringWithObject(value), R"({"a":[],"b":{"c":[1,{}]}})");
}

// Parsing, writing and parsing again gives equal values, and writing the second value gives the
// same text, so the written text is a fixed point.
TEST(Writer, RoundTripThroughTheParserIsStable) {
  const std::string reply =
      R"({"status":"OK","clicker":{"id":"42","question":{"id":7,"scores":1.50,"items":[{"t":"期中\n考","v":null,"ok":true}]},"x":2.3e2}})";
  JsonCodec codec;
  Json first = codec.objectWithString(reply);
  ASSERT_TRUE(first.isObject());
  auto text = codec.stringWithObject(first);
  ASSERT_TRUE(text);
  Json second = codec.objectWithString(*text);
  EXPECT_EQ(first, second);
  EXPECT_EQ(codec.stringWithObject(second), text);
  // The exponent form 2.3e2 survives the round trip as the number 230.
  EXPECT_EQ(second["clicker"]["x"].number()->toString(), "230");
}

// After each failed call the trace holds only that call's errors, not those of earlier calls.
TEST(Writer, RefusesWhatHasNoJsonForm) {
  JsonWriter writer;
  EXPECT_FALSE(writer.stringWithObject(Json("text")));
  EXPECT_EQ(traceOf(writer), std::vector<std::string>{"4 Not valid type for JSON"});

  EXPECT_FALSE(writer.stringWithFragment(Json()));
  EXPECT_EQ(traceOf(writer),
            std::vector<std::string>{"1 JSON serialisation not supported for absent value"});

  // The Date sits inside an object inside an array inside an object. The trace gets one entry for
  // the Date and one for each enclosing key, but none for the array level.
  Json withDate =
      Json::object({{"outer", Json::array({Json::object({{"when", Json::date(Date{})}})})}});
  EXPECT_FALSE(writer.stringWithObject(withDate));
  EXPECT_EQ(traceOf(writer),
            (std::vector<std::string>{"1 JSON serialisation not supported for Date",
                                      "1 Unsupported value for key when in object",
                                      "1 Unsupported value for key outer in object"}));
}

// The loop wraps the starting [] 512 times, giving 513 nested arrays, one more than the default
// limit of 512.
TEST(Writer, NestingLimitAndNoLimit) {
  Json deep = Json::array();
  for (int i = 0; i < 512; ++i) deep = Json::array({deep});
  JsonWriter writer;
  EXPECT_FALSE(writer.stringWithObject(deep));  // 513 levels
  EXPECT_EQ(traceOf(writer), std::vector<std::string>{"7 Nested too deep"});

  // A maximum depth of zero removes the limit.
  writer.setMaxDepth(0);
  // Adding 100'000 more wraps brings the total to 100'513 arrays.
  for (int i = 0; i < 100'000; ++i) deep = Json::array({deep});
  auto text = writer.stringWithObject(deep);
  ASSERT_TRUE(text);
  // Each nested array adds exactly one "[" and one "]", so 100'513 levels give 201'026 characters.
  EXPECT_EQ(text->size(), 2u * 100'513u);
}

// The trailing comma inside the array is reported as the inner error. The outer error names the
// key whose value failed, and the chain length matches the codec's errorTrace size of 2.
TEST(Codec, ErrorReceiverGetsTheLastErrorWithItsChain) {
  JsonCodec codec;
  JsonError error;
  EXPECT_TRUE(codec.objectWithString(R"({"k":[1,]})", &error).isAbsent());
  EXPECT_EQ(error.code(), JsonErrorCode::UnexpectedToken);
  EXPECT_EQ(errorNumber(error.code()), 3);
  EXPECT_EQ(error.description(), "Object value expected for key: k");
  EXPECT_EQ(error.domain(), JsonError::kDomain);
  auto inner = error.underlying();
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->code(), JsonErrorCode::TrailingComma);
  EXPECT_EQ(errorNumber(inner->code()), 9);
  EXPECT_FALSE(inner->underlying());
  ASSERT_TRUE(codec.errorTrace());
  EXPECT_EQ(codec.errorTrace()->size(), 2u);

  // A successful parse clears the codec's errorTrace.
  EXPECT_TRUE(codec.objectWithString("[]", &error).isArray());
  EXPECT_FALSE(codec.errorTrace());
}

// Setting the depth on the codec reaches both its parser and its writer. With a limit of 3, the
// four nested arrays in "[[[[]]]]" are refused.
TEST(Codec, SettingsReachBothComponents) {
  JsonCodec codec;
  EXPECT_EQ(codec.jsonParser().maxDepth(), 512u);
  EXPECT_EQ(codec.jsonWriter().maxDepth(), 512u);
  codec.setMaxDepth(3);
  EXPECT_EQ(codec.jsonParser().maxDepth(), 3u);
  EXPECT_EQ(codec.jsonWriter().maxDepth(), 3u);
  EXPECT_TRUE(codec.objectWithString("[[[[]]]]").isAbsent());
  codec.setSortKeys(true);
  EXPECT_EQ(codec.stringWithObject(Json::object({{"b", 1}, {"a", 2}})), R"({"a":2,"b":1})");
  // The three-argument forms, called with true, write and read a bare number.
  EXPECT_EQ(codec.stringWithObject(Json(5), true, nullptr), "5");
  EXPECT_EQ(codec.objectWithString("5", true, nullptr), Json(5));
}

// JSONValue and JSONRepresentation take only an object or array, so "1" and Json(1) fail. The
// Fragment forms take any value.
TEST(Codec, ConvenienceEntryPoints) {
  EXPECT_EQ(JSONValue(R"({"a":1})")["a"].int64(), 1);
  EXPECT_TRUE(JSONValue("1").isAbsent());
  EXPECT_EQ(JSONFragmentValue("\"x\""), "x");
  EXPECT_EQ(JSONRepresentation(Json::array({1, "a"})), R"([1,"a"])");
  EXPECT_FALSE(JSONRepresentation(Json(1)));
  EXPECT_EQ(JSONFragment(Json(nullptr)), "null");
}

}  // namespace
}  // namespace kavro

/*
 * Exercises Json reads, which yield an absent value or an empty result instead of failing on a
 * missing key, a wrong kind or a bad index, and the difference between absent and null. Also
 * checks that copies share data until one is written, that assigning a value its own subtree keeps
 * the right result, equality by value, lookup and order in large objects, and exact Decimal
 * conversions and comparisons.
 */
#include <gtest/gtest.h>

#include "service/JsonCodec.h"

namespace kavro {
namespace {

const Json kReply = JSONValue(
    R"({"status":"OK","clicker":{"question":{"id":"12","votes":3,"flag":"YES","list":[1,"two"]}},"none":null})");

TEST(JsonValue, ReadingNeverFailsWhateverTheShape) {
  EXPECT_EQ(kReply["clicker"]["question"]["id"], "12");
  EXPECT_EQ(kReply["clicker"]["question"]["votes"].int64(), 3);
  EXPECT_EQ(kReply["clicker"]["question"]["list"][1], "two");
  EXPECT_EQ(kReply["status"], "OK");
  // Text comparison is case-sensitive.
  EXPECT_FALSE(kReply["status"] == "ok");

  // Missing keys, values of another kind, positions out of range: all absent.
  EXPECT_TRUE(kReply["missing"]["deeper"][3]["id"].isAbsent());
  EXPECT_TRUE(kReply["status"]["id"].isAbsent());
  EXPECT_TRUE(kReply["clicker"][0].isAbsent());
  EXPECT_TRUE(kReply["clicker"]["question"]["list"][2].isAbsent());
  // A negative index is absent, not counted from the end.
  EXPECT_TRUE(kReply["clicker"]["question"]["list"][-1].isAbsent());
  // An absent value is not equal to the empty text.
  EXPECT_FALSE(kReply["missing"] == "");
  EXPECT_EQ(kReply["none"].kind(), JsonKind::Null);
  EXPECT_TRUE(kReply["none"].exists());

  // Typed reads of the wrong kind give nothing.
  EXPECT_EQ(kReply["status"].int64(), std::nullopt);
  // A number is not turned into text: text() gives a null pointer.
  EXPECT_EQ(kReply["clicker"]["question"]["votes"].text(), nullptr);
  EXPECT_EQ(kReply["status"].boolean(), std::nullopt);
  EXPECT_EQ(kReply["missing"].textOr("fallback"), "fallback");
  EXPECT_EQ(kReply["status"].size(), 0u);
  EXPECT_TRUE(kReply["status"].items().empty());
}

TEST(JsonValue, CopiesShareUntilWritten) {
  Json copy = kReply;
  copy.set("status", "changed");
  Json question = copy["clicker"]["question"];
  question.push_back(1);  // not an array: becomes one
  EXPECT_EQ(kReply["status"], "OK");
  EXPECT_EQ(copy["status"], "changed");
  EXPECT_TRUE(question.isArray());
  // None of the writes to copy or question reached kReply.
  EXPECT_TRUE(kReply["clicker"]["question"].isObject());
}

TEST(JsonValue, AssigningAValueItsOwnSubtreeIsSafe) {
  Json value = kReply;
  // The right side lives inside the value being replaced; the result must still be the text "12".
  value = value["clicker"]["question"]["id"];
  EXPECT_EQ(value, "12");
  Json number = kReply;
  number = number["clicker"]["question"]["votes"];  // a number replacing the object that holds it
  EXPECT_EQ(number.int64(), 3);
}

TEST(JsonValue, EqualityByValue) {
  // Member order is ignored, and 1.50 equals 1.5.
  EXPECT_EQ(JSONValue(R"({"a":[1.50,"x"],"b":null})"), JSONValue(R"({"b":null,"a":[1.5,"x"]})"));
  EXPECT_NE(JSONValue(R"([1])"), JSONValue(R"(["1"])"));
  EXPECT_NE(JSONValue(R"({"a":1})"), JSONValue(R"({"a":1,"b":2})"));
  // Absent and null are different values.
  EXPECT_NE(Json(), Json(nullptr));
  EXPECT_EQ(Json(12), Json(Decimal(12)));
}

TEST(JsonValue, LargeObjectsStayLookupable) {
  Json object = Json::object();
  for (int i = 0; i < 100; ++i) object.set("key" + std::to_string(i), i);
  object.set("key50", "replaced");
  EXPECT_TRUE(object.erase("key7"));
  EXPECT_FALSE(object.erase("key7"));
  EXPECT_EQ(object.size(), 99u);
  EXPECT_EQ(object["key50"], "replaced");
  EXPECT_EQ(object["key99"].int64(), 99);
  EXPECT_TRUE(object["key7"].isAbsent());
  // After key7 is erased, position 7 holds key8.
  EXPECT_EQ(object.members().memberList()[7].first, "key8");  // insertion order kept
}

TEST(Decimal, ConversionsAreExact) {
  EXPECT_EQ(Decimal(INT64_MIN).toString(), "-9223372036854775808");
  // INT64_MIN round-trips even though its magnitude exceeds INT64_MAX.
  EXPECT_EQ(Decimal(INT64_MIN).toInt64(), INT64_MIN);
  EXPECT_EQ(Decimal::fromString("9223372036854775807")->toInt64(), INT64_MAX);
  // toInt64 gives nothing when the value is one past INT64_MAX or has a fraction, but 1e3 is a
  // whole 1000.
  EXPECT_EQ(Decimal::fromString("9223372036854775808")->toInt64(), std::nullopt);
  EXPECT_EQ(Decimal::fromString("1.5")->toInt64(), std::nullopt);
  EXPECT_EQ(Decimal::fromString("1e3")->toInt64(), 1000);
  EXPECT_DOUBLE_EQ(Decimal::fromString("2.3e2")->toDouble(), 230.0);
  // Converting 0.1 yields its shortest decimal, not the longer expansion of the binary double.
  EXPECT_EQ(Decimal::fromDouble(0.1)->toString(), "0.1");
  EXPECT_FALSE(Decimal::fromDouble(1.0 / 0.0));
  EXPECT_LT(*Decimal::fromString("-2"), *Decimal::fromString("-1.5"));
  EXPECT_LT(*Decimal::fromString("0.99"), *Decimal::fromString("1"));
  EXPECT_GT(*Decimal::fromString("1e100"), *Decimal::fromString("99999"));
  // Equality compares value, not written form.
  EXPECT_EQ(*Decimal::fromString("1.50"), *Decimal::fromString("15e-1"));
}

}  // namespace
}  // namespace kavro

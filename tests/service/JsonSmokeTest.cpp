/*
 * Parses a small object and writes it back; 2.50 comes out in shortest form as 2.5.
 */
#include <gtest/gtest.h>

#include "service/JsonCodec.h"

namespace kavro {
namespace {

TEST(JsonSmoke, ParsesAndWrites) {
  JsonCodec codec;
  Json v = codec.objectWithString(R"({"a":[1,2.50,"x"],"b":null})");
  ASSERT_TRUE(v.isObject());
  EXPECT_EQ(*codec.stringWithObject(v), R"({"a":[1,2.5,"x"],"b":null})");
}

}  // namespace
}  // namespace kavro

/*
 * Tests three byte-to-text encodings: SHA-1 digests written as lowercase hex, Base64 with padding,
 * including lenient decoding, and plain lowercase hex of arbitrary bytes. Each test compares
 * results with fixed expected strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "service/Base64.h"
#include "service/HexText.h"
#include "service/Sha1.h"

namespace kavro {
namespace {

// Published vectors include the empty input, two-block messages and a million-byte input.
TEST(Sha1, FipsExampleVectors) {
  EXPECT_EQ(sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(sha1(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(sha1("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqk"
                 "lmnopqrlmnopqrs"
                 "mnopqrstnopqrstu"),
            "a49b2446a02c645bf419f995b67091253a04a259");
  EXPECT_EQ(sha1(std::string(1'000'000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Sha1, BlockBoundariesAndUtf8) {
  // Lengths around the one- and two-block padding boundary (55, 56, 63, 64 bytes).
  EXPECT_EQ(sha1(std::string(55, 'a')), "c1c8bbdc22796e28c0e15163d20899b65621d65a");
  EXPECT_EQ(sha1(std::string(56, 'a')), "c2db330f6083854c99d4b5bfb6e8f29f201be699");
  EXPECT_EQ(sha1(std::string(63, 'a')), "03f09f5b158a7a8cdad920bddc29b81c18a551f5");
  EXPECT_EQ(sha1(std::string(64, 'a')), "0098ba824b5c16427bd7a1122a5a442a25ec644d");
  // A Chinese password digests all of its UTF-8 bytes (checked against sha1sum).
  std::string password = "密碼1234";
  // Each of the two Chinese characters takes three UTF-8 bytes, and the four digits one each,
  // giving 10.
  EXPECT_EQ(password.size(), 10u);
  EXPECT_EQ(sha1(password), "2054fb05a2ebff4bc99a84b2b8332a37e3a9b5ee");
}

TEST(Base64, EncodesWithPadding) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xfb\xff\xbf", 3), "+/+/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64::encode(c.bytes), c.text);
    // The encoded length is four characters for each started group of three bytes. For example,
    // "foob" (4 bytes) gives 4 * ((4 + 2) / 3) = 8.
    EXPECT_EQ(Base64::encode(c.bytes).size(), 4 * ((c.bytes.size() + 2) / 3));
    EXPECT_EQ(Base64::decode(c.text), c.bytes);
  }
}

// Only an input whose length is not a multiple of four, a null input or non-ASCII bytes are
// refused. Other odd characters decode as zero bits.
TEST(Base64, DecodesLeniently) {
  EXPECT_EQ(Base64::decode("Zg="), std::nullopt);         // length not a multiple of four
  EXPECT_EQ(Base64::decode(nullptr, 0), std::nullopt);    // absent
  EXPECT_EQ(Base64::decode("Zm\xc3\xa9"), std::nullopt);  // four bytes, not ASCII
  EXPECT_EQ(Base64::decode("Zm9v****"),
            std::string("foo\0\0\0", 6));                        // outside the alphabet: zero bits
  EXPECT_EQ(Base64::decode("Zg=a"), std::string("f\0\x1a", 3));  // a "=" inside is zero bits
  EXPECT_EQ(Base64::decode("A==="), "");                         // any number of "="
  EXPECT_EQ(Base64::decode("===="), "");
}

TEST(HexText, PushTokenForm) {
  // Each byte becomes exactly two lowercase digits, so 0x00 and 0x01 keep their leading zeros.
  EXPECT_EQ(lowerHexString(std::string("\x00\x01\xab\xff\x10", 5)), "0001abff10");
  EXPECT_EQ(lowerHexString(""), "");
}

}  // namespace
}  // namespace kavro

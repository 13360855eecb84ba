/*
 * Checks the hashing helpers against fixed expected digests, then the Secrets functions built on
 * them. A client digest is the SHA-1 of the typed password. hashPassword turns that digest into a
 * salted record starting "pbkdf2-sha256$10000$", and verifyPassword accepts a record only with the
 * digest it came from and rejects malformed records. The access token is the SHA-1 of the user id
 * followed by a salt, and the random helpers give codes of the asked length.
 */
#include <gtest/gtest.h>

#include "server/Secrets.h"
#include "server/Sha256.h"
#include "service/HexText.h"
#include "service/Sha1.h"

namespace kavro::server {
namespace {

// Views the digest bytes as characters so lowerHexString writes two hex characters per byte, 64
// for a 32-byte SHA-256 digest.
template <std::size_t N>
std::string hex(const std::array<std::uint8_t, N>& bytes) {
  return lowerHexString(std::string_view(reinterpret_cast<const char*>(bytes.data()), N));
}

TEST(ServerSecrets, Sha256MatchesThePublishedVectors) {
  EXPECT_EQ(hex(sha256Digest("")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex(sha256Digest("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length no longer fits the first block.
  EXPECT_EQ(hex(sha256Digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million bytes run the compression over 15,625 blocks of 64 bytes.
  EXPECT_EQ(hex(sha256Digest(std::string(1000000, 'a'))),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(ServerSecrets, HmacAndPbkdf2MatchTheirRfcVectors) {
  // RFC 4231, test case 2.
  EXPECT_EQ(hex(hmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // RFC 4231, test case 6: a key longer than a block is hashed first.
  EXPECT_EQ(hex(hmacSha256(std::string(131, '\xaa'),
                           "Test Using Larger Than Block-Size Key - Hash Key First")),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
  // RFC 7914, section 11 (the first 32 bytes of its 64).
  EXPECT_EQ(hex(pbkdf2Sha256("passwd", "salt", 1)),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
  // The higher iteration count checks that each round feeds the next, not only the first.
  EXPECT_EQ(hex(pbkdf2Sha256("password", "salt", 4096)),
            "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
}

TEST(ServerSecrets, StoredPasswordsAreSaltedAndVerifyOnlyTheRightDigest) {
  std::string digest = Secrets::clientDigest("demo1234");
  EXPECT_EQ(digest, sha1("demo1234"));
  std::string first = Secrets::hashPassword(digest);
  std::string second = Secrets::hashPassword(digest);
  EXPECT_NE(first, second);  // a salt of its own each time
  EXPECT_TRUE(first.starts_with("pbkdf2-sha256$10000$"));
  // The record must not carry the client digest in plain form.
  EXPECT_EQ(first.find(digest), std::string::npos);
  EXPECT_TRUE(Secrets::verifyPassword(first, digest));
  EXPECT_TRUE(Secrets::verifyPassword(second, digest));
  EXPECT_FALSE(Secrets::verifyPassword(first, Secrets::clientDigest("demo12345")));
  EXPECT_FALSE(Secrets::verifyPassword(first, "demo1234"));  // the typed text is not the digest

  // Records that are empty, have no separators, have zero iterations, name another scheme, have a
  // non-hex salt or have a huge count all fail to verify.
  for (const char* malformed :
       {"", "plain", "pbkdf2-sha256$0$00$00", "md5$1$ab$cd", "pbkdf2-sha256$10$zz$00",
        "pbkdf2-sha256$99999999999$00$"
        "0000000000000000000000000000000000000000000000000000000000000000"}) {
    EXPECT_FALSE(Secrets::verifyPassword(malformed, digest)) << malformed;
  }
}

TEST(ServerSecrets, AccessTokenIsTheDigestOfIdAndSalt) {
  // There is no separator: id 1002 and salt "_QMZRT" hash the text "1002_QMZRT".
  EXPECT_EQ(Secrets::accessToken(1002, "_QMZRT"), sha1("1002_QMZRT"));
  std::string code = Secrets::randomDigits(6);
  ASSERT_EQ(code.size(), 6u);
  for (char ch : code) EXPECT_TRUE(ch >= '0' && ch <= '9');
  // Two hex characters per random byte: 8 gives 16.
  EXPECT_EQ(Secrets::randomHex(8).size(), 16u);
}

}  // namespace
}  // namespace kavro::server

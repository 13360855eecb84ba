/*
 * Checks how SessionStore keeps values across launches through a key-value file, reading every
 * file back with a fresh store. The file is a JSON object naming the format "kavro-session-store",
 * version 1 and a "values" object, in which each value sits in a one-member wrapper such as
 * {"json":...}, {"date":...} or {"array":...}. Reading rejects the whole file with one warning on
 * any defect and leaves it untouched until the next write. Writing leaves out only the entries it
 * cannot encode and reports them, and a refused write or a removal keeps memory intact until a
 * later synchronize succeeds.
 */
#include "app/SessionStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "app/SessionKeys.h"
#include "posix/PosixKeyValueFile.h"
#include "service/FormBody.h"
#include "support/MemoryKeyValueFile.h"
#include "support/ScratchDirectory.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// The 123456789 ns fraction makes the round trip prove that dates keep full nanosecond precision,
// not just whole seconds.
const Date kLoginTime = Date(1'800'000'000s) + 123'456'789ns;

// The result of fromString is dereferenced unchecked, so only valid decimal literals may be
// passed.
Json decimal(const char* text) {
  return Json(*Decimal::fromString(text));
}

// `depth` arrays, each the only element of the one around it, with `bottom` innermost.
Json nestedArrays(std::size_t depth, Json bottom = "bottom") {
  Json value = std::move(bottom);
  // Example: depth 2 with bottom "b" gives [["b"]]; depth 0 returns bottom itself.
  for (std::size_t i = 0; i < depth; ++i) value = Json::array({value});
  return value;
}

// A store file as the current version writes it, holding userID 12.
const std::string kValidFile =
    R"({"format":"kavro-session-store","version":1,"values":{"userID":{"json":12}}})";

// Only the stored form of userID changes, so each corrupt case below isolates one defect in an
// otherwise valid document.
std::string withValue(const std::string& wrapper) {
  return R"({"format":"kavro-session-store","version":1,"values":{"userID":)" + wrapper + "}}";
}

TEST(SessionStoreTest, EveryKindSurvivesAWriteAndANewLaunchThroughARealFile) {
  struct Case {
    std::string key;
    Json value;
    const char* textForm;  // how a "%@" placeholder shows it; nullptr: not checked
  };
  // The textForm column shows how "%@" renders each kind: booleans as 1 and 0, null as <null>, a
  // date as whole seconds, and 1.50 as 1.5.
  const Case cases[] = {
      {"numberID", Json(12), "12"},
      {"textID", Json("12"), "12"},
      {"decimal", decimal("1.50"), "1.5"},
      {"hugeID", decimal("123456789012345678901234567890"), "123456789012345678901234567890"},
      {"negative", decimal("-0.001"), "-0.001"},
      {"keepLogin", Json(true), "1"},
      {"keepLoginOff", Json(false), "0"},
      {"null", Json::null(), "<null>"},
      {"loginTime", Json::date(kLoginTime), "1800000000"},
      {"before 1970", Json::date(Date(-1500ms)), nullptr},
      {"temp_7", Json::array({"31", "32"}), R"(["31","32"])"},
      {"userName", Json("王小明"), "王小明"},
      {"escapes", Json("quote \" back \\ line\nnul\0end"s), nullptr},
      {"", Json("empty key"), "empty key"},
      {"emptyText", Json(""), ""},
      {"emptyArray", Json::array(), "[]"},
      // Objects shaped like the file's own wrappers stay objects.
      {"wrapperLookalike", Json::object({{"json", 1}}), R"({"json":1})"},
      {"dateLookalike", Json::object({{"date", "5"}}), R"({"date":"5"})"},
      {"datesInside",
       Json::array({Json::date(kLoginTime), "x", Json::object({{"at", Json::date(Date(1s))}})}),
       nullptr},
      {"absentInside", Json::array({Json(), 1}), nullptr},
  };

  // The writing store and file live in their own scope, so the reload below sees only what reached
  // the disk.
  test::ScratchDirectory dir;
  {
    PosixKeyValueFile file(dir.file("session.json"));
    SessionStore store(file);
    for (const Case& c : cases) store.setObject(c.key, c.value);
    ASSERT_TRUE(store.synchronize());
  }
  PosixKeyValueFile file(dir.file("session.json"));
  testing::internal::CaptureStderr();
  SessionStore reloaded(file);
  // A file the store wrote itself must read back without any warning.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // An equal count shows that no key, the empty key included, was lost or merged.
  EXPECT_EQ(reloaded.keys().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const Json& value = reloaded.objectForKey(c.key);
    // The kind is checked as well as equality, so a value must come back as the same kind: text
    // "12" stays text and 12 stays a number.
    EXPECT_EQ(value.kind(), c.value.kind());
    EXPECT_TRUE(value == c.value);
    if (c.textForm) {
      EXPECT_EQ(textForm(value), c.textForm);
    }
  }
  // Dates are compared exactly, both at the top level and inside an array, so the nanosecond part
  // must survive the wrapper.
  EXPECT_EQ(reloaded.objectForKey("loginTime").dateValue(), kLoginTime);
  EXPECT_EQ(reloaded.objectForKey("datesInside")[0].dateValue(), kLoginTime);
}

TEST(SessionStoreTest, CorruptFileReadsAsEmptyWithOneWarningAndIsReplacedAtTheNextWrite) {
  struct Case {
    const char* name;
    std::string content;
  };
  // The "not UTF-8" case puts raw bytes 0xff 0xfe inside a JSON string. The NUL case appends bytes
  // after a complete document, so trailing content alone must reject the file.
  const Case cases[] = {
      {"empty file", ""},
      {"not JSON", R"({"format":"kavro-session-store","version":1,"val)"},
      {"a JSON array", R"([{"format":"kavro-session-store"}])"},
      {"not UTF-8", withValue("{\"json\":\"\xff\xfe\"}")},
      {"NUL byte after a valid document", kValidFile + std::string("\0junk", 5)},
      {"another format", R"({"format":"other-store","version":1,"values":{"userID":{"json":12}}})"},
      {"no format", R"({"version":1,"values":{"userID":{"json":12}}})"},
      {"a later version",
       R"({"format":"kavro-session-store","version":2,"values":{"userID":{"json":12}}})"},
      {"version as a text",
       R"({"format":"kavro-session-store","version":"1","values":{"userID":{"json":12}}})"},
      {"values not an object", R"({"format":"kavro-session-store","version":1,"values":[12]})"},
      {"unwrapped value", withValue("12")},
      {"wrapper of two members", withValue(R"({"json":12,"date":"1"})")},
      {"unknown wrapper", withValue(R"({"blob":"12"})")},
      {"date that is no number", withValue(R"({"date":"yesterday"})")},
      {"date as a JSON number", withValue(R"({"date":1800000000})")},
      {"date finer than a nanosecond", withValue(R"({"date":"1.0000000001"})")},
      {"absent at the top", withValue(R"({"absent":null})")},
      {"array wrapper around a scalar", withValue(R"({"array":12})")},
      {"unwrapped element", withValue(R"({"array":[12]})")},
  };

  // The base document of the table is itself fine.
  {
    // Reading the base document cleanly shows that each failure below comes from its own change.
    test::MemoryKeyValueFile file;
    file.content = kValidFile;
    testing::internal::CaptureStderr();
    SessionStore store(file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(store.objectForKey(sessionKeys::userID) == Json(12));
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::MemoryKeyValueFile file;
    file.content = c.content;
    testing::internal::CaptureStderr();
    SessionStore store(file);
    std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store.keys().empty());
    // Exactly one warning line, naming the session store, however the file is broken.
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
    EXPECT_NE(warning.find("session store"), std::string::npos) << warning;
    // Left as it was until the store is written.
    EXPECT_EQ(file.writes, 0);
    // The broken file stays byte for byte as it was, so reading alone never destroys it.
    EXPECT_EQ(file.content, c.content);

    // The next successful write replaces the broken file with a valid one holding only the new
    // entry.
    store.setObject(sessionKeys::userID, Json(7));
    ASSERT_TRUE(store.synchronize());
    testing::internal::CaptureStderr();
    SessionStore reloaded(file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(reloaded.keys(), std::vector<std::string>{"userID"});
    EXPECT_TRUE(reloaded.objectForKey(sessionKeys::userID) == Json(7));
  }
}

// A missing file gives an empty store silently, unlike the empty file above, which counts as
// corrupt and warns.
TEST(SessionStoreTest, MissingFileIsAnEmptyStoreWithoutWarning) {
  test::MemoryKeyValueFile file;
  testing::internal::CaptureStderr();
  SessionStore store(file);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(store.keys().empty());
  EXPECT_TRUE(store.objectForKey(sessionKeys::userID).isAbsent());
}

TEST(SessionStoreTest, AbsentValueRemovesTheKeyAndTheRemovalIsWritten) {
  test::MemoryKeyValueFile file;
  SessionStore store(file);
  store.setObject(sessionKeys::userID, Json(12));
  store.setObject(sessionKeys::accessToken, Json("token"));
  ASSERT_TRUE(store.synchronize());

  // Setting Json() removes the key rather than storing an absent value, and the removal reaches
  // the file.
  store.setObject(sessionKeys::userID, Json());
  EXPECT_FALSE(store.contains(sessionKeys::userID));
  ASSERT_TRUE(store.synchronize());
  EXPECT_EQ(SessionStore(file).keys(), std::vector<std::string>{"accessToken"});
}

TEST(SessionStoreTest, RemovedDomainReachesTheFileAtTheNextSynchronize) {
  test::MemoryKeyValueFile file;
  SessionStore store(file);
  store.setObject(sessionKeys::userID, Json(12));
  store.setObject(sessionKeys::accessToken, Json("token"));
  ASSERT_TRUE(store.synchronize());

  // removePersistentDomain clears memory at once, but the file keeps both keys until the next
  // synchronize.
  store.removePersistentDomain();
  EXPECT_TRUE(store.keys().empty());
  EXPECT_EQ(SessionStore(file).keys().size(), 2u);

  ASSERT_TRUE(store.synchronize());
  ASSERT_TRUE(file.content.has_value());
  // Searching the raw text shows the old token value is gone from the file, not just its key.
  EXPECT_EQ(file.content->find("token"), std::string::npos);
  EXPECT_TRUE(SessionStore(file).keys().empty());
}

TEST(SessionStoreTest, RefusedWriteKeepsEverythingInMemoryForTheNextOne) {
  test::MemoryKeyValueFile file;
  SessionStore store(file);
  store.setObject(sessionKeys::accessToken, Json("token"));
  file.failWrites = true;
  testing::internal::CaptureStderr();
  // A refused write returns false and warns, but the value stays in memory, so the next
  // synchronize can write it.
  EXPECT_FALSE(store.synchronize());
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(store.objectForKey(sessionKeys::accessToken) == "token");

  file.failWrites = false;
  ASSERT_TRUE(store.synchronize());
  EXPECT_TRUE(SessionStore(file).objectForKey(sessionKeys::accessToken) == "token");
}

// When one entry cannot be encoded, synchronize returns false and the warning names its key. The
// value stays in memory, and the other entries are still written.
TEST(SessionStoreTest, EntryThatCannotBeWrittenIsLeftOutAndTheRestIsKept) {
  struct Case {
    const char* name;
    std::string key;
    Json value;
  };
  // These bytes form an incomplete UTF-8 sequence, a lone invalid byte and an overlong lead byte.
  // The last case is one level deeper than kSessionValueMaxDepth allows.
  const Case cases[] = {
      {"text not UTF-8", "userName", Json("\xe7\x8e")},
      {"member name not UTF-8", "temp_1", Json::object({{"\xff", 1}})},
      {"key not UTF-8", "temp_\xc0", Json("x")},
      {"nested too deep", "temp_2", nestedArrays(kSessionValueMaxDepth + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::MemoryKeyValueFile file;
    SessionStore store(file);
    store.setObject(sessionKeys::accessToken, Json("token"));
    store.setObject(c.key, c.value);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.synchronize());
    std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find(c.key), std::string::npos) << warning;
    EXPECT_TRUE(store.objectForKey(c.key) == c.value);

    testing::internal::CaptureStderr();
    SessionStore reloaded(file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The reload shows no warning and only accessToken, so the unwritable entry was left out
    // rather than written in a broken form.
    EXPECT_EQ(reloaded.keys(), std::vector<std::string>{"accessToken"});
  }

  // The deepest value that is written still reads back, even with a date at the bottom,
  // which wraps every level in turn and doubles the depth in the file.
  test::MemoryKeyValueFile file;
  SessionStore store(file);
  // This depth is the limit itself; one more level is refused in the table above.
  Json deep = nestedArrays(kSessionValueMaxDepth, Json::date(kLoginTime));
  store.setObject("temp_3", deep);
  ASSERT_TRUE(store.synchronize());
  EXPECT_TRUE(SessionStore(file).objectForKey("temp_3") == deep);
}

// Unsent-answer keys are built as a "%@" placeholder would render the question id. A number and
// numeric text give the same key, and an absent id gives "temp_(null)".
TEST(SessionStoreTest, UnsentAnswerKeysNameTheQuestionAsAPlaceholderWould) {
  EXPECT_EQ(sessionKeys::tempForQuestion(Json(12)), "temp_12");
  EXPECT_EQ(sessionKeys::tempForQuestion(Json("12")), "temp_12");
  EXPECT_EQ(sessionKeys::tempForQuestion(Json()), "temp_(null)");
  EXPECT_EQ(sessionKeys::tempForTag(3), "temp_3");
  EXPECT_EQ(sessionKeys::tempOtherForTag(3), "temp_other_3");
}

}  // namespace
}  // namespace kavro

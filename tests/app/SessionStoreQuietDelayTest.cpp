#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/SessionKeys.h"
#include "app/SessionStore.h"
#include "app/SessionWipe.h"
#include "posix/PosixKeyValueFile.h"
#include "support/ManualMainLoop.h"
#include "support/MemoryKeyValueFile.h"
#include "support/ScratchDirectory.h"
#include "support/ScriptedHttpClient.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;

constexpr auto kDelay = SessionStore::kQuietDelay;

// A store on the manual clock, as the client makes it, over a file in memory.
class SessionStoreQuietDelayTest : public ::testing::Test {
 protected:
  // One keystroke in an answer box: the whole text so far, as the unsent copy is saved.
  void keystroke(const std::string& text) {
    store.setObject("temp_70", Json(text));
    store.synchronizeSoon();
  }
  // The unsent text as a fresh start would read it from the file.
  Json textInFile() { return SessionStore(file).objectForKey("temp_70"); }

  test::ManualMainLoop loop;
  test::MemoryKeyValueFile file;
  SessionStore store{file, loop};
};

TEST_F(SessionStoreQuietDelayTest, ABurstOfTypingIsWrittenOnceAfterTheLastKey) {
  const std::string answer = "twenty characters ok";
  ASSERT_EQ(answer.size(), 20u);
  std::string typed;
  for (char c : answer) {
    typed += c;
    keystroke(typed);
    loop.advance(kDelay / 2);  // a brisk typist: every gap is shorter than the delay
  }
  EXPECT_EQ(file.writes, 0);
  EXPECT_TRUE(store.hasPendingWrite());

  loop.advance(kDelay - kDelay / 2 - 1ms);
  EXPECT_EQ(file.writes, 0) << "written before the quiet delay after the last key";
  loop.advance(1ms);
  EXPECT_EQ(file.writes, 1);
  EXPECT_FALSE(store.hasPendingWrite());
  EXPECT_EQ(textInFile(), Json(answer));

  loop.advance(10 * kDelay);
  EXPECT_EQ(file.writes, 1);
  EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(SessionStoreQuietDelayTest, AChangeDuringTheDelayRestartsIt) {
  keystroke("a");
  loop.advance(kDelay - 50ms);
  keystroke("ab");
  loop.advance(kDelay - 50ms);  // past the first key's delay, not the second's
  EXPECT_EQ(file.writes, 0);
  EXPECT_TRUE(textInFile().isAbsent());
  loop.advance(50ms);
  EXPECT_EQ(file.writes, 1);
  EXPECT_EQ(textInFile(), Json("ab"));

  // The next burst waits again from its own first key.
  keystroke("abc");
  loop.advance(kDelay - 1ms);
  EXPECT_EQ(file.writes, 1);
  loop.advance(1ms);
  EXPECT_EQ(file.writes, 2);
  EXPECT_EQ(textInFile(), Json("abc"));
}

// Whatever writes the store at once takes the waiting answer along, and the wait ends
// without a second write.
TEST_F(SessionStoreQuietDelayTest, AnImmediateWriteTakesTheWaitingAnswerAlong) {
  struct Case {
    const char* name;
    std::function<void(SessionStore&)> write;
  };
  const Case cases[] = {
      {"a sign-in writing its token",
       [](SessionStore& s) {
         s.setObject(sessionKeys::accessToken, Json("t0k"));
         EXPECT_TRUE(s.synchronize());
       }},
      {"an explicit flush", [](SessionStore& s) { EXPECT_TRUE(s.flushPendingWrite()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::MemoryKeyValueFile caseFile;
    SessionStore caseStore(caseFile, loop);
    caseStore.setObject("temp_70", Json("half an answer"));
    caseStore.synchronizeSoon();
    c.write(caseStore);
    EXPECT_EQ(caseFile.writes, 1);
    EXPECT_FALSE(caseStore.hasPendingWrite());
    EXPECT_EQ(SessionStore(caseFile).objectForKey("temp_70"), Json("half an answer"));
    loop.advance(2 * kDelay);
    EXPECT_EQ(caseFile.writes, 1) << "the cancelled wait wrote again";
  }
}

TEST_F(SessionStoreQuietDelayTest, AFlushWithNothingWaitingWritesNothing) {
  EXPECT_TRUE(store.flushPendingWrite());
  EXPECT_EQ(file.writes, 0);
  keystroke("x");
  loop.advance(kDelay);
  ASSERT_EQ(file.writes, 1);
  EXPECT_TRUE(store.flushPendingWrite());
  EXPECT_EQ(file.writes, 1);
}

TEST_F(SessionStoreQuietDelayTest, AWipeDuringTheDelayIsWrittenAtOnceAndTheAnswerStaysGone) {
  test::ScriptedHttpClient http{loop};
  store.setObject(sessionKeys::userID, Json(12));
  store.synchronize();
  const int before = file.writes;
  keystroke("typed just before the wipe");

  removeAllUserData(store, http);
  EXPECT_EQ(file.writes, before + 2);  // the wipe's own two writes, no more
  EXPECT_FALSE(store.hasPendingWrite());
  EXPECT_TRUE(textInFile().isAbsent());
  EXPECT_TRUE(SessionStore(file).objectForKey(sessionKeys::userID).isAbsent());

  loop.advance(2 * kDelay);
  EXPECT_EQ(file.writes, before + 2);
  EXPECT_TRUE(textInFile().isAbsent());
}

TEST_F(SessionStoreQuietDelayTest, AFailedWriteIsReportedAndTheNextChangeTriesAgain) {
  file.failWrites = true;
  keystroke("a");
  testing::internal::CaptureStderr();
  loop.advance(kDelay);
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(store.objectForKey("temp_70"), Json("a"));

  file.failWrites = false;
  keystroke("ab");
  loop.advance(kDelay);
  EXPECT_EQ(textInFile(), Json("ab"));
}

TEST_F(SessionStoreQuietDelayTest, TheOwnerEndingWritesWhatStillWaits) {
  test::MemoryKeyValueFile ownFile;
  {
    SessionStore owned(ownFile, loop);
    owned.setObject("temp_70", Json("typed"));
    owned.synchronizeSoon();
    EXPECT_EQ(ownFile.writes, 0);
  }
  EXPECT_EQ(ownFile.writes, 1);
  EXPECT_EQ(SessionStore(ownFile).objectForKey("temp_70"), Json("typed"));
  EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST(SessionStoreWithoutLoopTest, WritesAtOnceForLackOfAClock) {
  test::MemoryKeyValueFile file;
  SessionStore store(file);
  store.setObject("temp_70", Json("a"));
  store.synchronizeSoon();
  EXPECT_EQ(file.writes, 1);
  EXPECT_FALSE(store.hasPendingWrite());
}

// The client is killed (SIGKILL, no chance to flush) some time after the student typed.
// Only what reached the file survives: an answer is safe once the quiet delay has passed;
// a kill within the delay loses the typing of that delay, the window the delay accepts.
TEST(SessionStoreKillTest, AnAnswerSurvivesAKillThatComesAfterTheQuietDelay) {
  struct Case {
    const char* name;
    std::chrono::milliseconds killAfter;
    bool survives;
  };
  const Case cases[] = {
      {"killed just after the delay", kDelay, true},
      {"killed long after", 10 * kDelay, true},
      {"killed within the delay: the accepted loss", kDelay - 1ms, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDirectory dir;
    const std::string path = dir.file("session.json");
    {
      // An earlier sign-in, written at once.
      PosixKeyValueFile file(path);
      SessionStore store(file);
      store.setObject(sessionKeys::accessToken, Json("t0k"));
      ASSERT_TRUE(store.synchronize());
    }

    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      // The client: types an answer key by key, lets time pass, and is killed.
      test::ManualMainLoop loop;
      PosixKeyValueFile file(path);
      SessionStore store(file, loop);
      std::string typed;
      for (char key : std::string("kill -9 proof")) {
        typed += key;
        store.setObject("temp_70", Json(typed));
        store.synchronizeSoon();
        loop.advance(20ms);
      }
      loop.advance(c.killAfter - 20ms);
      ::kill(::getpid(), SIGKILL);
      ::_exit(3);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    PosixKeyValueFile file(path);
    SessionStore restarted(file);
    EXPECT_EQ(restarted.objectForKey(sessionKeys::accessToken), Json("t0k"));
    if (c.survives) {
      EXPECT_EQ(restarted.objectForKey("temp_70"), Json("kill -9 proof"));
    } else {
      EXPECT_TRUE(restarted.objectForKey("temp_70").isAbsent());
    }
  }
}

}  // namespace
}  // namespace kavro

/*
 * Tests QtMainLoop, the MainLoop that runs on Qt's event loop. post queues a task, postDelayed
 * makes a timer that cancel can drop by its id, and advanceWallClock moves now() and the timers
 * forward. The fixture's note() builds tasks that record their name, the milliseconds since the
 * fixture began, and whether they ran off the GUI thread. Each test pumps Qt events with
 * runQtUntil or runQtFor, then checks that record.
 */
#include "qt/QtMainLoop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <memory>
#include <string>
#include <vector>

#include "qt/QtTestApplication.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;
using test::runQtFor;
using test::runQtUntil;

class QtMainLoopTest : public ::testing::Test {
 protected:
  // A task that notes its name and when it ran (milliseconds since the fixture began).
  MainLoop::Task note(std::string name) {
    return [this, name] {
      ran.push_back(name);
      ranAt.push_back(clock.elapsed());
      if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        offMainThread = true;
      }
    };
  }

  // Declared first so the application exists before QtMainLoop is built.
  test::WithQtApplication application;
  QtMainLoop loop;
  std::vector<std::string> ran;
  std::vector<qint64> ranAt;
  bool offMainThread = false;
  // Started by a lambda called at once, so the clock counts from the fixture's construction and
  // ranAt values are delays since the tasks were posted.
  QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
};

// Three tasks are pending before any of them runs. The task that second posts while running is
// queued after the already waiting "third".
TEST_F(QtMainLoopTest, PostedTasksRunLaterInPostingOrder) {
  loop.post(note("first"));
  loop.post([this] {
    note("second")();
    loop.post(note("posted by second"));
  });
  loop.post(note("third"));
  EXPECT_TRUE(ran.empty()) << "post() ran a task at once";
  EXPECT_EQ(loop.pendingTasks(), 3u);

  ASSERT_TRUE(runQtUntil([&] { return ran.size() == 4; }));
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third", "posted by second"}));
  EXPECT_EQ(loop.pendingTasks(), 0u);
}

TEST_F(QtMainLoopTest, ATaskPostedFromAnotherThreadRunsOnTheMainThread) {
  // wait() makes sure post() has returned on the worker before the main thread pumps events. The
  // task must then have run on the main thread.
  std::unique_ptr<QThread> worker(QThread::create([this] { loop.post(note("from worker")); }));
  worker->start();
  ASSERT_TRUE(worker->wait(2000));
  ASSERT_TRUE(runQtUntil([&] { return !ran.empty(); }));
  EXPECT_FALSE(offMainThread);
}

// The plain post runs first, then the two 20 ms timers in the order they were made, then the 60 ms
// one. The ranAt checks show that no timer fires early.
TEST_F(QtMainLoopTest, DelayedTasksRunOnceTheirDelayHasPassedInTheOrderTheyFallDue) {
  loop.postDelayed(60ms, note("60 ms"));
  loop.postDelayed(20ms, note("20 ms, made first"));
  loop.post(note("posted"));
  loop.postDelayed(20ms, note("20 ms, made second"));

  ASSERT_TRUE(runQtUntil([&] { return ran.size() == 4; }));
  EXPECT_EQ(ran, (std::vector<std::string>{"posted", "20 ms, made first", "20 ms, made second",
                                           "60 ms"}));
  EXPECT_GE(ranAt[1], 20);
  EXPECT_GE(ranAt[2], 20);
  EXPECT_GE(ranAt[3], 60);
}

TEST_F(QtMainLoopTest, ACancelledTimerNeverRuns) {
  MainLoop::TimerId cancelledAtOnce = loop.postDelayed(10ms, note("cancelled at once"));
  MainLoop::TimerId cancelledByTask = loop.postDelayed(40ms, note("cancelled by a task"));
  loop.postDelayed(20ms, [&] {
    note("canceller")();
    loop.cancel(cancelledByTask);
  });
  MainLoop::TimerId kept = loop.postDelayed(50ms, note("kept"));
  loop.cancel(cancelledAtOnce);
  loop.cancel(cancelledAtOnce);  // again: ignored
  loop.cancel(12345);            // unknown: ignored

  // 90 ms covers the 50 ms "kept" timer with room to spare.
  runQtFor(90ms);
  EXPECT_EQ(ran, (std::vector<std::string>{"canceller", "kept"}));
  loop.cancel(kept);  // already run: ignored
}

// After a 10 min jump, the 5 min and 10 min timers are due and run in due order. The 10 min + 80
// ms timer keeps its remaining 80 ms, and the hour timer stays pending. The 5 s bound allows for
// real time passing during the test.
TEST_F(QtMainLoopTest, AdvancingTheWallClockMovesNowAndTheTimers) {
  Date before = loop.now();
  loop.postDelayed(10min, note("due in 10 min"));
  loop.postDelayed(5min, note("due in 5 min"));
  loop.postDelayed(10min + 80ms, note("due 80 ms after the jump"));
  loop.postDelayed(1h, note("due in an hour"));

  loop.advanceWallClock(10min);
  auto moved = loop.now() - before;
  EXPECT_GE(moved, 10min);
  EXPECT_LT(moved, 10min + 5s);
  EXPECT_TRUE(ran.empty()) << "due timers are posted, not run inside the call";

  ASSERT_TRUE(runQtUntil([&] { return ran.size() == 3; }, 2s));
  EXPECT_EQ(
      ran, (std::vector<std::string>{"due in 5 min", "due in 10 min", "due 80 ms after the jump"}));
  EXPECT_GE(ranAt[2], 80) << "a timer not yet due keeps the rest of its delay";
  // A further 30 ms must not fire the hour timer.
  runQtFor(30ms);
  EXPECT_EQ(ran.size(), 3u);

  loop.advanceWallClock(-1h);  // the clock never goes back
  EXPECT_GE(loop.now() - before, 10min);
}

// Destroying the loop drops both the posted task and the delayed one, so neither runs.
TEST_F(QtMainLoopTest, NothingPendingRunsOnceTheLoopIsGone) {
  auto shortLived = std::make_unique<QtMainLoop>();
  shortLived->post(note("posted"));
  shortLived->postDelayed(5ms, note("delayed"));
  shortLived.reset();
  runQtFor(30ms);
  EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace kavro

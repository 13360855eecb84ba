/*
 * Tests QtMediaPlayer, made through QtMediaPlayerFactory, by playing short square-wave WAV files
 * written into a scratch directory. The fixture's on_ready counts notices and records the duration
 * at the moment of each notice. Tests set an item, play, seek or change the rate, then pump Qt
 * events until a callback has fired or a timeout passes. They cover readiness, periodic time and
 * end notices, early seeks, rate rules, replacing an item, failing sources and a player destroyed
 * from its own end notice.
 */
#include "qt/QtMediaPlayer.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "qt/QtMediaPlayerFactory.h"
#include "qt/QtTestApplication.h"
#include "support/ScratchDirectory.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;
using test::runQtFor;
using test::runQtUntil;

// A mono 16-bit PCM WAV file of `seconds` of a square wave.
void writeWav(const std::string& path, double seconds) {
  // At 8000 samples per second and 2 bytes a sample, 0.3 s is 2400 samples and 4800 data bytes, so
  // the RIFF size is 36 + 4800 = 4836. put writes its value little-endian, low byte first.
  constexpr std::uint32_t kRate = 8000;
  auto samples = static_cast<std::uint32_t>(seconds * kRate);
  std::string bytes;
  auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  bytes += "RIFF";
  put(36 + samples * 2, 4);
  bytes += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(kRate, 4);
  // The byte rate is kRate * 2 = 16000, followed by a block align of 2 bytes and 16 bits per
  // sample.
  put(kRate * 2, 4);
  put(2, 2);
  put(16, 2);
  bytes += "data";
  put(samples * 2, 4);
  for (std::uint32_t i = 0; i < samples; ++i)
    put(static_cast<std::uint16_t>(i % 40 < 20 ? 4000 : -4000), 2);
  std::ofstream(path, std::ios::binary) << bytes;
}

class QtMediaPlayerTest : public ::testing::Test {
 protected:
  // The 0.3 s file is written before the player exists. on_ready records the duration so a test
  // can check it was already known when the notice came.
  QtMediaPlayerTest() {
    writeWav(sound, 0.3);
    player = factory.makePlayer();
    player->on_ready = [this] {
      ++readyNotices;
      durationWhenReady = player->duration();
    };
  }

  // Sets the fixture's sound and waits up to 3 s for the first ready notice.
  bool becomeReady() {
    player->setItem(sound);
    return runQtUntil([&] { return readyNotices > 0; }, 3s);
  }

  test::WithQtApplication application;
  test::ScratchDirectory directory;
  // Initialised after directory because it is declared after it.
  std::string sound = directory.file("beep.wav");
  QtMediaPlayerFactory factory;
  // Held through MediaPlayer in a unique_ptr, so tests can replace the player or reset it, even
  // from inside on_end.
  std::unique_ptr<MediaPlayer> player;
  int readyNotices = 0;
  double durationWhenReady = -1;
};

TEST_F(QtMediaPlayerTest, KnowsTheDurationWithoutASoundCard) {
  if (!QMediaDevices::audioOutputs().isEmpty()) {
    std::cerr << "note: this machine has a sound device; the test still runs\n";
  }
  EXPECT_FALSE(player->isReady());
  EXPECT_EQ(player->duration(), 0);
  ASSERT_TRUE(becomeReady()) << "never ready";
  EXPECT_TRUE(player->isReady());
  EXPECT_NEAR(durationWhenReady, 0.3, 0.005) << "on_ready came before the duration was known";
  EXPECT_NEAR(player->duration(), 0.3, 0.005);
  // Pumping 50 ms more must not bring a second ready notice.
  runQtFor(50ms);
  EXPECT_EQ(readyNotices, 1);
}

// Periodic times must rise and end between 0.1 and 0.3 s. No notice may come after the end. After
// seek(0), play() must start a second run from the beginning.
TEST_F(QtMediaPlayerTest, PlaysToTheEndTellingTheTimeOnTheWay) {
  std::vector<double> times;
  int ends = 0;
  player->periodicInterval = 50ms;
  player->on_periodic_time = [&](double time) { times.push_back(time); };
  player->on_end = [&] { ++ends; };
  ASSERT_TRUE(becomeReady());

  player->play();
  EXPECT_TRUE(player->isPlaying());
  ASSERT_TRUE(runQtUntil([&] { return ends > 0; }, 3s)) << "no end notice";
  EXPECT_FALSE(player->isPlaying());
  ASSERT_GE(times.size(), 3u);
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  EXPECT_GT(times.back(), 0.1);
  EXPECT_LE(times.back(), 0.3);

  std::size_t told = times.size();
  runQtFor(120ms);
  EXPECT_EQ(times.size(), told) << "periodic notices after the end";
  EXPECT_EQ(ends, 1);

  // Once more from the start, as a student replays a sound.
  player->seek(0);
  EXPECT_EQ(player->currentTime(), 0);
  player->play();
  ASSERT_TRUE(runQtUntil([&] { return ends == 2; }, 3s)) << "no replay";
  ASSERT_GT(times.size(), told + 2);
  // The first time reported in the replay must be near zero, not near the end of the earlier run.
  EXPECT_LT(times[told], 0.15) << "the replay did not start from the beginning";
}

// A seek made before ready is reported at once and kept through the ready notice without starting
// playback. A later seek while paused holds as well, and play() starts from the seek point.
TEST_F(QtMediaPlayerTest, SeeksExactlyAndKeepsAnEarlySeekForWhenItIsReady) {
  player->setItem(sound);
  player->seek(0.1);  // before the item is ready
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.1);
  ASSERT_TRUE(runQtUntil([&] { return readyNotices > 0; }, 3s));
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.1);
  runQtFor(100ms);
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.1);
  EXPECT_FALSE(player->isPlaying());

  player->seek(0.25);
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.25);
  runQtFor(30ms);
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.25);

  std::vector<double> times;
  player->periodicInterval = 20ms;
  player->on_periodic_time = [&](double time) { times.push_back(time); };
  player->play();
  ASSERT_TRUE(runQtUntil([&] { return !times.empty(); }, 2s));
  EXPECT_GE(times.front(), 0.25) << "played from the start instead of the seek point";
}

// rate() is 0 while paused. setRate(2) starts playing at that speed, while play() resumes at rate
// 1 and not at the earlier 2. setRate(0) pauses.
TEST_F(QtMediaPlayerTest, RateIsZeroWhilePausedAndTheSpeedWhilePlaying) {
  ASSERT_TRUE(becomeReady());
  EXPECT_EQ(player->rate(), 0);
  player->setRate(2);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->rate(), 2);
  player->pause();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->rate(), 0);
  player->play();
  EXPECT_EQ(player->rate(), 1);
  player->setRate(0);
  EXPECT_FALSE(player->isPlaying());

  // Twice the speed: the 0.3 s sound is over in about 0.15 s.
  bool ended = false;
  player->on_end = [&] { ended = true; };
  player->seek(0);
  player->setRate(2);
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(runQtUntil([&] { return ended; }, 2s));
  // 0.3 s at twice the speed takes about 150 ms, and 260 ms leaves room for start-up.
  EXPECT_LT(clock.elapsed(), 260) << "not played at twice the speed";
}

// A new item replaces the old one at once, even in the middle of a seek, and nothing of
// the old one is told afterwards.
TEST_F(QtMediaPlayerTest, ANewItemReplacesTheOldOneWithoutWaiting) {
  int ends = 0;
  player->on_end = [&] { ++ends; };
  // Playing at twice the speed from 0.25 s would end the old item in about 25 ms, so any end
  // notice during the 200 ms pumped below would come from it.
  ASSERT_TRUE(becomeReady());
  player->setRate(2);
  player->seek(0.25);
  std::string longer = directory.file("longer.wav");
  writeWav(longer, 0.5);

  QElapsedTimer clock;
  clock.start();
  player->setItem(longer);
  // setItem must return within 100 ms. The new item starts out not ready and at time zero, and it
  // is ready only once the second notice comes.
  EXPECT_LT(clock.elapsed(), 100) << "replacing the item blocked the GUI thread";
  EXPECT_FALSE(player->isReady());
  EXPECT_EQ(player->currentTime(), 0);
  ASSERT_TRUE(runQtUntil([&] { return readyNotices == 2; }, 3s));
  EXPECT_NEAR(durationWhenReady, 0.5, 0.005);
  runQtFor(200ms);
  EXPECT_EQ(ends, 0) << "the old item played on";
}

// Covers a file that does not exist and a web sound that cannot be fetched. The error is never
// told from inside setItem, and a failure reported several times counts once. Each refused play()
// brings one more error.
TEST_F(QtMediaPlayerTest, AMissingSoundNeverBecomesReadyAndReportsAnErrorAtEachPlay) {
  struct Case {
    const char* what;
    std::string url;
  };
  for (const Case& c : {Case{"missing file", directory.file("missing.wav")},
                        Case{"unreachable web sound", "http://127.0.0.1:9/missing.wav"}}) {
    // A fresh player for each case, so nothing from the previous case carries over.
    player = factory.makePlayer();
    readyNotices = 0;
    player->on_ready = [&] { ++readyNotices; };
    int errors = 0;
    player->on_error = [&] { ++errors; };
    player->setItem(c.url);
    EXPECT_EQ(errors, 0) << c.what << ": told from inside setItem";
    ASSERT_TRUE(runQtUntil([&] { return errors > 0; }, 5s)) << c.what;
    runQtFor(300ms);  // the engine may report one failure several times
    EXPECT_EQ(readyNotices, 0) << c.what;
    EXPECT_FALSE(player->isReady()) << c.what;
    EXPECT_EQ(player->duration(), 0) << c.what;
    EXPECT_EQ(errors, 1) << c.what;
    // Playing it is refused, and said so again.
    player->play();
    EXPECT_FALSE(player->isPlaying()) << c.what;
    EXPECT_EQ(player->rate(), 0) << c.what;
    runQtFor(50ms);
    EXPECT_EQ(errors, 2) << c.what;
  }
}

// on_end resets the player it belongs to. The test then pumps events a while longer with the
// player gone, and seeking plus play() must not block the GUI thread.
TEST_F(QtMediaPlayerTest, TheEndNoticeMayDestroyThePlayer) {
  bool ended = false;
  player->on_end = [&] {
    ended = true;
    player.reset();
  };
  ASSERT_TRUE(becomeReady());
  QElapsedTimer clock;
  clock.start();
  player->seek(0.2);
  player->play();
  EXPECT_LT(clock.elapsed(), 100) << "seeking blocked the GUI thread";
  ASSERT_TRUE(runQtUntil([&] { return ended; }, 3s));
  runQtFor(50ms);
  EXPECT_FALSE(player);
}

}  // namespace
}  // namespace kavro

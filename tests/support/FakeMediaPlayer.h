#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/MediaPlayer.h"

namespace kavro::test {

// A media player whose clock and item the test drives: it becomes ready with a duration
// when told (makeReady), its time moves only by advance(), and it plays to its end when
// told (playToEnd). Every call is recorded in `calls` ("play", "pause", "seek 12.345000"),
// which outlives the player, as does `destroyed`.
class FakeMediaPlayer : public MediaPlayer {
 public:
  struct Record {
    std::vector<std::string> calls;
    bool destroyed = false;
  };

  FakeMediaPlayer() = default;
  ~FakeMediaPlayer() override { record->destroyed = true; }
  void setItem(const std::string& url) override {
    item = url;
    ready = false;
    time = 0;
    playing = false;
    calls.push_back("item " + url);
  }
  void play() override {
    playing = true;
    calls.push_back("play");
  }
  void pause() override {
    playing = false;
    calls.push_back("pause");
  }
  bool isPlaying() const override { return playing; }
  double rate() const override { return playing ? 1 : 0; }
  void setRate(double rate) override { rate > 0 ? play() : pause(); }
  double currentTime() const override { return time; }
  double duration() const override { return ready ? length : 0; }
  bool isReady() const override { return ready; }
  void seek(double seconds) override {
    time = seconds;
    seeks.push_back(seconds);
    calls.push_back("seek " + std::to_string(seconds));
  }

  // The item is ready, `seconds` long; the owner hears on_ready.
  void makeReady(double seconds) {
    ready = true;
    length = seconds;
    if (on_ready) on_ready();
  }
  // The clock moves while playing; the owner hears on_periodic_time.
  void advance(double seconds) {
    if (!playing) return;
    time += seconds;
    if (on_periodic_time) on_periodic_time(time);
  }
  // The item cannot be played: the player stops and says so.
  void failToPlay() {
    playing = false;
    if (on_error) on_error();
  }
  void playToEnd() {
    time = length;
    playing = false;
    if (on_end) on_end();
  }

  std::string item;
  bool ready = false;
  double length = 0;
  double time = 0;
  bool playing = false;
  std::vector<double> seeks;
  std::shared_ptr<Record> record = std::make_shared<Record>();
  std::vector<std::string>& calls = record->calls;
};

// Makes FakeMediaPlayer objects and keeps a pointer to each (valid while its owner
// keeps it; records[i] tells whether made[i] still lives).
class FakeMediaPlayerFactory : public MediaPlayerFactory {
 public:
  std::unique_ptr<MediaPlayer> makePlayer() override {
    auto player = std::make_unique<FakeMediaPlayer>();
    made.push_back(player.get());
    records.push_back(player->record);
    return player;
  }
  std::vector<FakeMediaPlayer*> made;
  std::vector<std::shared_ptr<FakeMediaPlayer::Record>> records;
};

}  // namespace kavro::test

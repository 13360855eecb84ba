#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/MediaPlayer.h"

class QMediaPlayer;
class QTimer;

namespace kavro {

// One sound over QMediaPlayer, on the GUI thread.
//
// The player always has an audio output, even on a machine without a sound card: Qt's
// GStreamer backend reads a medium's duration only when the audio branch of its pipeline
// exists, and without a device the output simply plays into nothing at the normal pace.
// So the item becomes ready, with its duration, on any machine.
//
// Rates follow the phone's player: rate() is 0 while paused and the speed while
// playing; setRate(0) pauses, a positive rate plays at that speed; play() plays at 1.
// play() before the item is ready plays once it is.
//
// Seeks are exact (to the millisecond). Qt's GStreamer backend ignores a seek while its
// pipeline is stopped or still changing state, and blocks the GUI thread (a second) on a
// seek or rate change that comes before the data asked for by the previous one has been
// fed (see below). So the player keeps the commands that flush the pipeline (seeks and
// rate changes) and makes them one at a time, a short while apart, once the item is
// ready and prerolled; a seek is made again until the player reports the new position,
// and a play() meanwhile starts once they are done, from the seek point at the rate.
// currentTime() tells a kept seek point at once.
//
// Working around Qt 6.4's GStreamer backend:
// - A local file is handed to Qt as an open file rather than as a URL. Loading a URL
//   starts the pipeline and then seeks it from the GUI thread while GStreamer's own
//   thread may be announcing the decoded stream, and each waits for a lock the other
//   holds (a local file is read fast enough to hit this now and then). Data from an
//   open file is fed from the GUI thread, so nothing is decoded before the loading call
//   returns. Web URLs are loaded as they are; the network is far slower than that.
// - Each item gets its own QMediaPlayer. Unloading a medium can wait (a second) for data
//   that only the GUI thread feeds, and destroying a QMediaPlayer with a medium loaded
//   crashes; so the QMediaPlayer of an earlier item, or of a destroyed player, is
//   unloaded and deleted a little later from the event loop, once its data has flowed.
//
// The notices (on_ready, on_end, on_periodic_time) come from Qt's event loop, never from
// inside a call of ours, so a notice may destroy the player.
class QtMediaPlayer : public MediaPlayer {
 public:
  // How long a retired QMediaPlayer lives on before it is unloaded and deleted.
  static constexpr std::chrono::milliseconds kRetireDelay{200};

  QtMediaPlayer();
  ~QtMediaPlayer() override;
  QtMediaPlayer(const QtMediaPlayer&) = delete;
  QtMediaPlayer& operator=(const QtMediaPlayer&) = delete;

  // A URL (http:, https:, file:) or a local path; an empty one clears the item.
  void setItem(const std::string& url) override;
  void play() override;
  void pause() override;
  bool isPlaying() const override;
  double rate() const override;
  void setRate(double rate) override;
  double currentTime() const override;
  double duration() const override;
  bool isReady() const override;
  void seek(double seconds) override;

 private:
  struct Engine;

  // Replaces the engine by a new one for `url` (none for an empty one).
  void load(const std::string& url);
  void onMediaStatusChanged();
  void updateReadiness();
  void onPlaybackStateChanged();
  void onEndOfMedia();
  // Pauses and tells on_error from the event loop (never from inside a call of ours).
  void reportError();
  // Makes the next kept command, or comes back a little later.
  void drive();
  // Leaves the pipeline alone for a while after a command that flushed it.
  void settle();

  std::unique_ptr<Engine> engine_;
  QMediaPlayer* player_ = nullptr;  // the engine's
  std::unique_ptr<QTimer> periodic_;
  std::unique_ptr<QTimer> retry_;  // calls drive()
  std::chrono::steady_clock::time_point settledAt_{};
  bool ready_ = false;
  std::optional<double> pendingSeek_;
  int seekAttempts_ = 0;
  double requestedRate_ = 1;
  bool rateDirty_ = false;   // requestedRate_ is not yet the pipeline's
  bool playWanted_ = false;  // play once the kept commands are made
  bool unloadable_ = false;  // the item's file could not be opened
};

}  // namespace kavro

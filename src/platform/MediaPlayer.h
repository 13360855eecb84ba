#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace kavro {

// Plays one sound from a URL. Times are in seconds. Every notice arrives on the main
// loop.
class MediaPlayer {
 public:
  virtual ~MediaPlayer() = default;

  virtual void setItem(const std::string& url) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual bool isPlaying() const = 0;
  virtual double rate() const = 0;
  virtual void setRate(double rate) = 0;
  virtual double currentTime() const = 0;
  // Known once the item is ready; 0 before.
  virtual double duration() const = 0;
  virtual bool isReady() const = 0;
  // Seeks exactly (no tolerance).
  virtual void seek(double seconds) = 0;

  // Told every `interval` while the item plays, with the current time.
  std::function<void(double)> on_periodic_time;
  std::chrono::milliseconds periodicInterval{1000};
  // Told when the item becomes ready (its duration known) and when it plays to its end.
  std::function<void()> on_ready;
  std::function<void()> on_end;
  // Told when the item cannot be loaded or played; the player is paused then. A play()
  // of an item that could not be loaded is told so again.
  std::function<void()> on_error;
};

// Makes players; one per sound row.
class MediaPlayerFactory {
 public:
  virtual ~MediaPlayerFactory() = default;
  virtual std::unique_ptr<MediaPlayer> makePlayer() = 0;
};

}  // namespace kavro

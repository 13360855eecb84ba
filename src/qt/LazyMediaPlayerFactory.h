#pragma once

#include <memory>
#include <string>

#include "platform/MediaPlayer.h"

namespace kavro {

// Qt Multimedia (with its audio back-ends and codecs) roughly doubles the shared
// libraries the client loads and adds about 7 ms to every start, yet only a question
// with a sound needs it. The players therefore live in a module of their own
// (kavro-media, next to the executable), loaded at the first player asked for.
// When the module cannot be loaded the factory gives no player (the sound row then
// stays idle), says why once on standard error, and does not try again.
class LazyMediaPlayerFactory : public MediaPlayerFactory {
 public:
  // `modulePath`: the module's file; empty means next to the running executable.
  explicit LazyMediaPlayerFactory(std::string modulePath = {});
  ~LazyMediaPlayerFactory() override;

  std::unique_ptr<MediaPlayer> makePlayer() override;
  bool isLoaded() const { return loaded_ != nullptr; }

  // The module's entry point: a new factory of Qt players, owned by the caller.
  static constexpr const char* kEntryPoint = "kavro_create_media_player_factory";
  using EntryPoint = MediaPlayerFactory* (*)();

 private:
  std::string modulePath_;
  std::unique_ptr<MediaPlayerFactory> loaded_;
  bool failed_ = false;
};

}  // namespace kavro

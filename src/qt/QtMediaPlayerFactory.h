#pragma once

#include <memory>

#include "platform/MediaPlayer.h"

namespace kavro {

// Makes QtMediaPlayer objects.
class QtMediaPlayerFactory : public MediaPlayerFactory {
 public:
  std::unique_ptr<MediaPlayer> makePlayer() override;
};

}  // namespace kavro

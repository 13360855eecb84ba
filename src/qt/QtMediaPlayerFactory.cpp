/*
 * Creates a fresh QtMediaPlayer on each request and returns it as the platform interface.
 */
#include "qt/QtMediaPlayerFactory.h"

#include "qt/QtMediaPlayer.h"

namespace kavro {

std::unique_ptr<MediaPlayer> QtMediaPlayerFactory::makePlayer() {
  return std::make_unique<QtMediaPlayer>();
}

}  // namespace kavro

// The entry point of the kavro-media module: LazyMediaPlayerFactory::kEntryPoint names it.

#include <QtGlobal>

#include "qt/QtMediaPlayerFactory.h"

extern "C" Q_DECL_EXPORT kavro::MediaPlayerFactory* kavro_create_media_player_factory() {
  return new kavro::QtMediaPlayerFactory();
}

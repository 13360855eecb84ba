/*
 * Loads the media module at the first makePlayer call and remembers either the module's factory or
 * the failure. After that, each call delegates at once or returns nullptr without trying again.
 */
#include "qt/LazyMediaPlayerFactory.h"

#include <QCoreApplication>
#include <QLibrary>
#include <cstdio>

namespace kavro {

LazyMediaPlayerFactory::LazyMediaPlayerFactory(std::string modulePath)
    : modulePath_(std::move(modulePath)) {}

// The module stays loaded until the process ends: players made by it may outlive us.
LazyMediaPlayerFactory::~LazyMediaPlayerFactory() = default;

std::unique_ptr<MediaPlayer> LazyMediaPlayerFactory::makePlayer() {
  if (!loaded_ && !failed_) {
    // An empty path means the executable's directory joined to the module file name, which is
    // fixed at build time.
    QString path = modulePath_.empty()
                       ? QCoreApplication::applicationDirPath() + "/" + KAVRO_MEDIA_MODULE
                       : QString::fromStdString(modulePath_);
    QLibrary module(path);
    auto entry = reinterpret_cast<EntryPoint>(module.resolve(kEntryPoint));
    // The entry point's result is taken into ownership; a missing symbol or a null result counts
    // as failure.
    if (entry) loaded_.reset(entry());
    if (!loaded_) {
      // failed_ stops any further attempt, so the reason is printed once.
      failed_ = true;
      std::fprintf(stderr, "kavro: no sound playback: %s\n",
                   module.errorString().toLocal8Bit().constData());
    }
  }
  return loaded_ ? loaded_->makePlayer() : nullptr;
}

}  // namespace kavro

#include "qt/QtMediaPlayer.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace kavro {

namespace {

// How long the pipeline is left alone after a command that flushes it (a seek, a rate
// change, prerolling), so that the data it then asks for is fed before the next one.
constexpr std::chrono::milliseconds kSettleTime{20};

QUrl urlOf(const std::string& text) {
  QUrl url(QString::fromStdString(text));
  if (url.scheme().isEmpty()) return QUrl::fromLocalFile(QString::fromStdString(text));
  return url;
}

}  // namespace

// The Qt objects that play one item. `context` carries our connections, so that they go
// with it when the engine is retired.
struct QtMediaPlayer::Engine {
  std::unique_ptr<QObject> context = std::make_unique<QObject>();
  std::unique_ptr<QFile> file;
  std::unique_ptr<QAudioOutput> output = std::make_unique<QAudioOutput>();
  std::unique_ptr<QMediaPlayer> player = std::make_unique<QMediaPlayer>();

  Engine() { player->setAudioOutput(output.get()); }

  // Unloads and deletes the Qt objects later from the event loop (see the class
  // comment); our connections are cut at once.
  static void retire(std::unique_ptr<Engine> engine) {
    if (!engine) return;
    engine->context.reset();
    // Silent at once; pausing only changes the pipeline's state, which never waits.
    if (engine->player->playbackState() == QMediaPlayer::PlayingState) engine->player->pause();
    QMediaPlayer* player = engine->player.release();
    QAudioOutput* output = engine->output.release();
    QFile* file = engine->file.release();
    QTimer::singleShot(kRetireDelay, player, [player, output, file] {
      player->setSource(QUrl());
      delete player;
      delete output;
      delete file;
    });
  }
};

QtMediaPlayer::QtMediaPlayer()
    : periodic_(std::make_unique<QTimer>()), retry_(std::make_unique<QTimer>()) {
  retry_->setSingleShot(true);
  QObject::connect(retry_.get(), &QTimer::timeout, retry_.get(), [this] { drive(); });
  QObject::connect(periodic_.get(), &QTimer::timeout, periodic_.get(), [this] {
    if (on_periodic_time) on_periodic_time(currentTime());
  });
  load({});
}

QtMediaPlayer::~QtMediaPlayer() {
  Engine::retire(std::move(engine_));
}

void QtMediaPlayer::setItem(const std::string& url) {
  ready_ = false;
  pendingSeek_.reset();
  playWanted_ = false;
  unloadable_ = false;
  requestedRate_ = 1;
  rateDirty_ = false;
  retry_->stop();
  periodic_->stop();
  load(url);
}

void QtMediaPlayer::load(const std::string& url) {
  Engine::retire(std::move(engine_));
  engine_ = std::make_unique<Engine>();
  player_ = engine_->player.get();
  QObject* context = engine_->context.get();
  // Queued, so that a notice never runs inside QMediaPlayer's own code and may destroy
  // this player; calls still queued when the engine is retired are dropped with it.
  QObject::connect(
      player_, &QMediaPlayer::mediaStatusChanged, context, [this] { onMediaStatusChanged(); },
      Qt::QueuedConnection);
  QObject::connect(
      player_, &QMediaPlayer::durationChanged, context, [this] { updateReadiness(); },
      Qt::QueuedConnection);
  QObject::connect(
      player_, &QMediaPlayer::playbackStateChanged, context, [this] { onPlaybackStateChanged(); },
      Qt::QueuedConnection);
  QObject::connect(
      player_, &QMediaPlayer::errorOccurred, context,
      [this](QMediaPlayer::Error, const QString& message) {
        std::cerr << "kavro: sound: " << message.toStdString() << "\n";
        playWanted_ = false;
        // An item that failed before it was ready (a web sound that is missing or no
        // sound at all) stays unplayable: a later play() is refused and told again. The
        // engine may report one failure several times; it is told once.
        if (!ready_) {
          if (unloadable_) return;
          unloadable_ = true;
        }
        if (on_error) on_error();
      },
      Qt::QueuedConnection);

  if (url.empty()) return;
  QUrl source = urlOf(url);
  if (!source.isLocalFile()) {
    player_->setSource(source);
    return;
  }
  engine_->file = std::make_unique<QFile>(source.toLocalFile());
  if (!engine_->file->open(QIODevice::ReadOnly)) {
    std::cerr << "kavro: sound: cannot open " << source.toLocalFile().toStdString() << "\n";
    unloadable_ = true;
    reportError();
    return;
  }
  player_->setSourceDevice(engine_->file.get(), source);
}

void QtMediaPlayer::play() {
  setRate(1);
}

void QtMediaPlayer::pause() {
  playWanted_ = false;
  if (player_->playbackState() == QMediaPlayer::PlayingState) player_->pause();
}

bool QtMediaPlayer::isPlaying() const {
  return playWanted_ || player_->playbackState() == QMediaPlayer::PlayingState;
}

double QtMediaPlayer::rate() const {
  return isPlaying() ? requestedRate_ : 0;
}

void QtMediaPlayer::setRate(double rate) {
  if (rate <= 0) {
    pause();
    return;
  }
  if (unloadable_) {
    reportError();
    return;
  }
  rateDirty_ = rateDirty_ || rate != requestedRate_;
  requestedRate_ = rate;
  playWanted_ = true;
  drive();
}

double QtMediaPlayer::currentTime() const {
  if (pendingSeek_) return *pendingSeek_;
  return player_->position() / 1000.0;
}

double QtMediaPlayer::duration() const {
  return ready_ ? player_->duration() / 1000.0 : 0;
}

bool QtMediaPlayer::isReady() const {
  return ready_;
}

void QtMediaPlayer::seek(double seconds) {
  pendingSeek_ = std::max(seconds, 0.0);
  seekAttempts_ = 0;
  drive();
}

void QtMediaPlayer::drive() {
  constexpr int kMaxSeekAttempts = 100;
  if (!ready_) return;  // updateReadiness() drives once the item is ready
  auto now = std::chrono::steady_clock::now();
  if (now < settledAt_) {
    retry_->start(std::chrono::ceil<std::chrono::milliseconds>(settledAt_ - now));
    return;
  }
  bool flushes = rateDirty_ || pendingSeek_;
  if (flushes && player_->playbackState() == QMediaPlayer::StoppedState) {
    player_->pause();  // prerolls; rate changes and seeks are made once it has data
    settle();
    return;
  }
  if (rateDirty_) {
    rateDirty_ = false;
    player_->setPlaybackRate(requestedRate_);
    settle();
    return;
  }
  if (pendingSeek_) {
    // Milliseconds are the finest Qt offers; GStreamer seeks to them accurately.
    qint64 target = std::min(std::llround(*pendingSeek_ * 1000), player_->duration());
    player_->setPosition(target);
    if (player_->position() != target && ++seekAttempts_ < kMaxSeekAttempts) {
      settle();
      return;
    }
    pendingSeek_.reset();
  }
  if (playWanted_) {
    playWanted_ = false;
    player_->play();
  }
}

void QtMediaPlayer::settle() {
  settledAt_ = std::chrono::steady_clock::now() + kSettleTime;
  retry_->start(kSettleTime);
}

void QtMediaPlayer::onMediaStatusChanged() {
  if (player_->mediaStatus() == QMediaPlayer::EndOfMedia) {
    onEndOfMedia();
  } else {
    updateReadiness();
  }
}

void QtMediaPlayer::updateReadiness() {
  if (ready_) return;
  auto status = player_->mediaStatus();
  bool loaded = status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia ||
                status == QMediaPlayer::BufferedMedia;
  if (!loaded || player_->duration() <= 0) return;
  ready_ = true;
  drive();
  if (on_ready) on_ready();
}

void QtMediaPlayer::onPlaybackStateChanged() {
  if (player_->playbackState() == QMediaPlayer::PlayingState) {
    periodic_->start(std::max(periodicInterval, std::chrono::milliseconds(1)));
  } else {
    periodic_->stop();
  }
}

void QtMediaPlayer::reportError() {
  playWanted_ = false;
  periodic_->stop();
  QTimer::singleShot(0, engine_->context.get(), [this] {
    if (on_error) on_error();
  });
}

void QtMediaPlayer::onEndOfMedia() {
  periodic_->stop();
  playWanted_ = false;
  if (on_end) on_end();
}

}  // namespace kavro

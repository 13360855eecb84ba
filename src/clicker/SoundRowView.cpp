/*
 * Builds a sound question's row (a play/pause button, a progress slider and a three-piece time
 * box) and drives them from the player it owns. The player's end, periodic-time, ready and error
 * callbacks capture the row and call back into it. syncScrubber() turns the player's current time
 * into the slider value and the two time texts, and showTimes() resizes the box around them. The
 * destructor clears those callbacks before the row goes away.
 */
#include "clicker/SoundRowView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace kavro {

namespace {

constexpr double kIconX = 18;
constexpr double kIconSize = 30;
constexpr double kSliderX = 54;
// 190: six points right of the slider's end.
constexpr double kBoxX = kSliderX + SoundRowView::kSliderWidth + 6;
constexpr double kBoxCap = 6;
constexpr double kBoxHeight = 22;
const Font kTimeFont = Font::system(11);

std::string format(const char* pattern, int a, int b) {
  char buffer[32];
  // snprintf cuts a longer result to fit the buffer and always terminates it.
  std::snprintf(buffer, sizeof buffer, pattern, a, b);
  return buffer;
}

std::string format(const char* pattern, int a, int b, int c) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
  return buffer;
}

}  // namespace

std::pair<std::string, std::string> SoundRowView::timeTexts(double elapsed, int duration) {
  if (duration < 1) return {"00:00", " / --:--"};
  // Elapsed is cut down to whole seconds and kept between 0 and the duration; NaN or a negative
  // value reads as 0. Elapsed 75.9 of 200 gives "01:15" and " / 03:20".
  int at = std::isfinite(elapsed) && elapsed > 0 ? static_cast<int>(elapsed) : 0;
  if (at > duration) at = duration;
  // From an hour on, the hours lead unpadded: 61 of 3725 seconds gives "0:01:01" and " / 1:02:05".
  if (duration >= 3600) {
    return {format("%i:%02i:%02i", at / 3600, at / 60 % 60, at % 60),
            format(" / %i:%02i:%02i", duration / 3600, duration / 60 % 60, duration % 60)};
  }
  return {format("%02i:%02i", at / 60, at % 60),
          format(" / %02i:%02i", duration / 60, duration % 60)};
}

SoundRowView::SoundRowView(double top, int questionTag, const std::string& url,
                           std::unique_ptr<MediaPlayer> player, const TextMeasurer& measurer)
    : View(Rect(0, top, 320, kHeight)), url_(url), player_(std::move(player)), measurer_(measurer) {
  setName("soundRow");
  add<ImageView>(Rect(10, 0, 300, kHeight), "imgQBody");

  // 1. The progress slider, 0 to 10 until the duration is known.
  slider_ = add<Slider>(Rect(kSliderX, (kHeight - kIconSize) / 2, kSliderWidth, kIconSize));
  slider_->setName("soundSlider");
  slider_->setTag(questionTag);
  slider_->setMinimumValue(0);
  slider_->setMaximumValue(kUnknownDurationMaximum);
  slider_->setValue(0);
  slider_->setThumbImage("imgMediabtn");
  slider_->setMinimumTrackImage("imgMedialineStart");
  slider_->setMaximumTrackImage("imgMedialineEnd");
  slider_->on_value_changed = [this] { sliderTimerValueChanged(); };

  // 2. The icon.
  icon_ = add<Button>(Rect(kIconX, (kHeight - kIconSize) / 2, kIconSize, kIconSize));
  icon_->setName("playerIcon");
  icon_->setTag(questionTag);
  icon_->setAction("tapPlayImageView:", [this] { tapPlayImageView(); });
  // The icon starts on "imgPlaying", since nothing plays yet.
  setIcon(false);

  // 3. The time box.
  const double boxY = (kHeight - kBoxHeight) / 2;
  boxHead_ = add<ImageView>(Rect(kBoxX, boxY, kBoxCap, kBoxHeight), "imgTimeBgHead");
  // The middle piece and both labels start zero wide at the box's inner left (196); showTimes()
  // widens them.
  boxBody_ = add<ImageView>(Rect(kBoxX + kBoxCap, boxY, 0, kBoxHeight), "imgTimeBgBody");
  boxEnd_ = add<ImageView>(Rect(kBoxX + kBoxCap, boxY, kBoxCap, kBoxHeight), "imgTimeBgEnd");
  timeLabel_ = add<Label>(Rect(kBoxX + kBoxCap, boxY, 0, kBoxHeight));
  timeLabel_->setName("timeLabel");
  timeLabel_->setFont(kTimeFont);
  totalTimeLabel_ = add<Label>(Rect(kBoxX + kBoxCap, boxY, 0, kBoxHeight));
  totalTimeLabel_->setName("totalTimeLabel");
  totalTimeLabel_->setFont(kTimeFont);
  for (Label* label : {timeLabel_, totalTimeLabel_}) label->setTextColor(Color::gray(0.35));

  // 4. and 5. The item, and the times as far as the duration is known.
  if (player_) {
    player_->on_end = [this] { itemDidFinishPlaying(); };
    player_->on_periodic_time = [this](double) { syncScrubber(); };
    // A sound that cannot be played (or a machine that cannot play it) stops.
    player_->on_error = [this] { setIcon(false); };
    // The phone's player may know the duration only later; the row shows it then.
    player_->on_ready = [this] {
      updatePeriodicInterval();
      syncScrubber();
    };
    player_->setItem(url_);
  }
  // Right after setItem the player may not be ready; then this is 0 and the box reads "00:00 /
  // --:--".
  const int duration = playerItemDuration();
  showTimes(timeTexts(0, duration));
  // 6. The periodic update.
  updatePeriodicInterval();
}

SoundRowView::~SoundRowView() {
  // The callbacks capture `this`, so they are cleared before the row is gone; a row without a
  // player has none to clear.
  if (!player_) return;
  player_->on_end = nullptr;
  player_->on_periodic_time = nullptr;
  player_->on_ready = nullptr;
  player_->on_error = nullptr;
  player_->pause();
}

int SoundRowView::playerItemDuration() const {
  if (!player_ || !player_->isReady()) return 0;
  const double seconds = player_->duration();
  // NaN, infinite and sub-second durations read as unknown; 59.9 s truncates to 59.
  if (!std::isfinite(seconds) || seconds < 1) return 0;
  // Sounds longer than an int of seconds are not a thing a question carries.
  if (seconds > 2e9) return 0;
  return static_cast<int>(seconds);
}

void SoundRowView::updatePeriodicInterval() {
  if (!player_) return;
  const int duration = playerItemDuration();
  // Duration 260 with the 130-point slider gives 260 × 0.5 ÷ 130 = 1 s; duration 10 gives about
  // 0.038 s, or 38 ms. The 1 ms floor keeps the interval above zero.
  const double seconds = duration >= 1 ? duration * 0.5 / slider_->frame().width() : 0.1;
  const auto interval = std::chrono::milliseconds(std::max(1L, std::lround(seconds * 1000)));
  player_->periodicInterval = interval;
}

void SoundRowView::setIcon(bool playing) {
  icon_->setImage(playing ? "imgSuspend" : "imgPlaying");
}

void SoundRowView::showTimes(const std::pair<std::string, std::string>& texts) {
  timeLabel_->setText(texts.first);
  totalTimeLabel_->setText(texts.second);
  // The labels take the width of their texts; the box's middle piece stretches under
  // them and its end piece follows.
  Rect elapsed = timeLabel_->frame();
  // Each label gets its measured text width rounded up; the elapsed label keeps its x, and the
  // total label starts where the elapsed label ends.
  elapsed.size.width = std::ceil(timeLabel_->sizeThatFits({0, 0}, measurer_).width);
  timeLabel_->setFrame(elapsed);
  Rect total = totalTimeLabel_->frame();
  total.origin.x = elapsed.maxX();
  total.size.width = std::ceil(totalTimeLabel_->sizeThatFits({0, 0}, measurer_).width);
  totalTimeLabel_->setFrame(total);
  Rect body = boxBody_->frame();
  // The middle piece runs from its own x to the total label's end, and the end cap sits right
  // after it.
  body.size.width = total.maxX() - body.x();
  boxBody_->setFrame(body);
  Rect end = boxEnd_->frame();
  end.origin.x = body.maxX();
  boxEnd_->setFrame(end);
}

void SoundRowView::syncScrubber() {
  const int duration = playerItemDuration();
  // Until the duration is known, the slider keeps its 0-to-10 range and the times are left as they
  // are.
  if (duration < 1) return;
  const double elapsed = player_->currentTime();
  slider_->setMaximumValue(duration);
  const double minimum = slider_->minimumValue();
  const double maximum = slider_->maximumValue();
  // With minimum 0 and maximum equal to the duration, the value equals the elapsed seconds: 30 s
  // into 120 puts the thumb at 30.
  slider_->setValue(minimum + (maximum - minimum) * elapsed / duration);
  showTimes(timeTexts(elapsed, duration));
}

void SoundRowView::tapPlayImageView() {
  if (!player_) return;
  if (isPlaying()) {
    player_->pause();
    setIcon(false);
    return;
  }
  // Called before play so the screen can stop other rows first; the icon switches before the
  // player starts.
  if (on_will_play) on_will_play();
  setIcon(true);
  player_->play();
}

void SoundRowView::stop() {
  if (player_) player_->pause();
  setIcon(false);
}

void SoundRowView::sliderTimerValueChanged() {
  if (!player_) return;
  player_->pause();
  setIcon(false);
  // To the millisecond, as the slider stands.
  player_->seek(std::round(slider_->value() * 1000) / 1000);
  syncScrubber();
}

void SoundRowView::itemDidFinishPlaying() {
  if (!player_) return;
  // Back to 0, then a sync so the thumb and the times show the start again.
  player_->seek(0);
  setIcon(false);
  syncScrubber();
}

}  // namespace kavro

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/MediaPlayer.h"
#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"
#include "toolkit/Slider.h"
#include "toolkit/View.h"

namespace kavro {

// The player row of a question with a sound: the play/pause icon, the progress slider
// and a time box with the elapsed and the total time. The row owns the player of its
// sound and is a block of the live question page (a direct child of the page, one row
// high). The icon and the slider carry the question id as their tag.
//
// The icon shows "imgPlaying" while the sound is paused or stopped and "imgSuspend"
// while it plays. Until the duration is known the time box reads "00:00 / --:--" and the
// slider runs from 0 to 10; once known the slider runs from 0 to the duration in whole
// seconds and the times read "mm:ss", or "h:mm:ss" from an hour on. While the sound
// plays the player reports its time every D × 0.5 ÷ slider width seconds (D the
// duration), so the thumb moves about half a point at a time; 0.1 s while D is unknown.
class SoundRowView : public View {
 public:
  static constexpr double kHeight = 44;
  static constexpr double kSliderWidth = 130;
  static constexpr double kUnknownDurationMaximum = 10;

  // The elapsed and the total text for a sound of `duration` whole seconds (unknown
  // when below 1): "00:00" and " / --:--" while unknown.
  static std::pair<std::string, std::string> timeTexts(double elapsed, int duration);

  // A row at the top edge `top` of the page for the sound at `url`, played by `player`
  // (none: the row shows its times but cannot play).
  // Its times are measured with `measurer`, which outlives the row.
  SoundRowView(double top, int questionTag, const std::string& url,
               std::unique_ptr<MediaPlayer> player, const TextMeasurer& measurer);
  ~SoundRowView() override;
  const char* className() const override { return "SoundRowView"; }

  // Told before the row starts its sound, so that the screen can stop every other one.
  std::function<void()> on_will_play;

  // tapPlayImageView: pauses a playing sound, else plays it (after on_will_play).
  void tapPlayImageView();
  // sliderTimerValueChanged: pauses and seeks to the slider's value.
  void sliderTimerValueChanged();
  // itemDidFinishPlaying: back to the start, icon to "imgPlaying".
  void itemDidFinishPlaying();
  // Pauses the sound (if any) and shows "imgPlaying".
  void stop();
  // The periodic update: slider and times from the player's current time.
  void syncScrubber();

  // The duration in whole seconds when the player knows it, else 0.
  int playerItemDuration() const;
  bool isPlaying() const { return player_ && player_->rate() != 0; }

  MediaPlayer* player() const { return player_.get(); }
  const std::string& url() const { return url_; }
  Button* playerIcon() const { return icon_; }
  Slider* slider() const { return slider_; }
  Label* timeLabel() const { return timeLabel_; }
  Label* totalTimeLabel() const { return totalTimeLabel_; }
  ImageView* timeBackgroundMiddle() const { return boxBody_; }
  ImageView* timeBackgroundEnd() const { return boxEnd_; }

 private:
  void setIcon(bool playing);
  // Sets the times and sizes the time box around them.
  void showTimes(const std::pair<std::string, std::string>& texts);
  // The period of the player's time reports for what it knows of the duration now.
  void updatePeriodicInterval();

  std::string url_;
  std::unique_ptr<MediaPlayer> player_;
  const TextMeasurer& measurer_;
  Button* icon_ = nullptr;
  Slider* slider_ = nullptr;
  ImageView* boxHead_ = nullptr;
  ImageView* boxBody_ = nullptr;
  ImageView* boxEnd_ = nullptr;
  Label* timeLabel_ = nullptr;
  Label* totalTimeLabel_ = nullptr;
};

}  // namespace kavro

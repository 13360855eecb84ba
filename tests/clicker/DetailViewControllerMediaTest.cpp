/*
 * Tests the question screen's pictures and sounds. MediaScreenTest builds the screen with an image
 * cache over an in-memory file system and a factory of fake media players, then answers the page
 * fetch with a scripted document. Sound tests reach each row and its fake player by question tag,
 * drive readiness, progress, end and failure on the fake, and read the icons, time labels and
 * recorded seeks back. Picture tests answer downloads by request index, so the order of requests
 * and replies decides which page or viewer a picture reaches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "clicker/DetailViewControllerFixture.h"
#include "clicker/PictureViewer.h"
#include "clicker/QuestionPicture.h"
#include "clicker/SoundRowView.h"
#include "support/FakeImageCodec.h"
#include "support/FakeMediaPlayer.h"
#include "support/MemoryFileSystem.h"
#include "ui/ImageCache.h"

namespace kavro {
namespace {

using test::FakeImageCodec;
using test::FakeMediaPlayer;

// Every media URL lives under the signed-in test server and is spliced into the documents below,
// so tests can find and replace one URL in a copy of a document.
constexpr const char* kToneUrl = "https://s.example.edu/public/media/tone.wav";
constexpr const char* kChimeUrl = "https://s.example.edu/public/media/chime.wav";
constexpr const char* kShapesUrl = "https://s.example.edu/public/media/shapes.png";
constexpr const char* kCircleUrl = "https://s.example.edu/public/media/circle.png";

// A single choice with a picture and a sound; option 34 has a picture of its own.
const std::string kPictureAndSound = std::string(R"({"status":"OK","clicker":{"vote":"NO",
  "question":{"id":"12","description":"Which shape?","is_combo":"NO","is_multi":"NO",
  "is_essay":"NO","is_reanswer":"NO","click_restrict":"0","img_url":")") +
                                     kShapesUrl + R"(","sound_url":")" + kToneUrl + R"(",
  "options":[{"id":"34","description":"circle","index":"1","img_url":")" +
                                     kCircleUrl + R"("},
             {"id":"35","description":"square","index":"2","img_url":"<null>"}]}}})";

// A question set of two essay items, each with a sound; the set itself has a sound URL
// of "0", which is not one.
const std::string kTwoSounds = std::string(R"({"status":"OK","clicker":{"vote":"NO",
  "question":{"id":"20","description":"Listen","is_combo":"YES","is_quiz":"NO","sound_url":"0",
  "combos":[{"id":"21","description":"first","is_multi":"NO","is_essay":"YES","sound_url":")") +
                               kToneUrl + R"("},
            {"id":"22","description":"second","is_multi":"NO","is_essay":"YES","sound_url":")" +
                               kChimeUrl + R"("}]}}})";

// The fixture's screen, but built by hand so the cache and the player factory are in the context
// before the controller is made; a plain show() leaves both out.
class MediaScreenTest : public test::DetailScreenTest {
 protected:
  // As show(), with a picture cache and media players.
  void showMedia(const std::string& document) {
    // Always builds a fresh navigation stack, so calling this again inside a loop replaces the
    // earlier screen instead of pushing onto it.
    nav = showInNavigation(screen("Login"));
    nav->pushViewController(screen("Courses"), Animated::No);
    loop.runUntilIdle();
    // The media fields must be set on this copy before construction, because the controller takes
    // its context when it is created.
    ScreenContext withMedia = context();
    withMedia.imageCache = &cache;
    withMedia.mediaPlayerFactory = &players;
    detail = std::make_shared<DetailViewController>(withMedia);
    detail->setCourseName("微積分");
    detail->setCourseID(Json("31"));
    nav->pushViewController(detail, Animated::No);
    loop.runUntilIdle();
    reply(document);
  }

  // Sound rows are looked up by the tag of the question or item that owns the sound; the result is
  // null when that question has no playable sound URL, as with the set's "0".
  SoundRowView* soundRow(int questionTag) { return page().media().soundRow(questionTag); }
  // The cast holds only because the fake factory makes every player; callers assert the row exists
  // first where it may be missing.
  FakeMediaPlayer& player(int questionTag) {
    return *static_cast<FakeMediaPlayer*>(soundRow(questionTag)->player());
  }
  // "imgPlaying" is the icon shown while paused or stopped, and "imgSuspend" the one shown while
  // sound plays, as the play and pause tests show.
  std::string icon(int questionTag) { return soundRow(questionTag)->playerIcon()->currentImage(); }
  // Both labels joined, for example "00:30 / 01:15", so a test checks elapsed and total time in
  // one string.
  std::string times(int questionTag) {
    return soundRow(questionTag)->timeLabel()->text() +
           soundRow(questionTag)->totalTimeLabel()->text();
  }
  // Requests for pictures (GETs), in order.
  std::vector<std::string> pictureRequests() const {
    // Only GETs are counted, so the page fetch never shows up here, as the exact lists in the
    // picture tests show.
    std::vector<std::string> urls;
    for (std::size_t i = 0; i < http.count(); ++i) {
      if (http.request(i).method == "GET") urls.push_back(http.request(i).url);
    }
    return urls;
  }
  std::size_t lastPictureRequest() const {
    // Counts down with i-- > 0 so the loop stops after index 0 without wrapping an unsigned
    // counter; the newest GET is the download to answer.
    for (std::size_t i = http.count(); i-- > 0;) {
      if (http.request(i).method == "GET") return i;
    }
    ADD_FAILURE() << "no picture request";
    // Index 0 only keeps the signature; the failure has already been recorded.
    return 0;
  }
  Button* expandButton() { return clickerScrollView()->viewNamedAs<Button>("expandImageButton"); }
  QuestionPicture* inlinePicture() {
    return clickerScrollView()->viewNamedAs<QuestionPicture>("questionPicture");
  }
  // The full-screen viewer belongs to the page's media part, so it outlives single taps and is
  // shown or hidden rather than rebuilt.
  PictureViewer* viewer() { return page().media().showImageBackgroundView(); }

  // The cache files sit in this in-memory file system; a test reads its files map to see whether a
  // picture was stored.
  test::MemoryFileSystem files;
  FakeImageCodec codec;
  ImageCache cache{files, codec};
  test::FakeMediaPlayerFactory players;
};

// --- Time display ---

TEST(SoundRowTimes, FormatsElapsedAndTotalByTheDurationsLength) {
  // Each case gives an elapsed time and a duration in seconds and the joined text expected from
  // the two strings.
  struct Case {
    double elapsed;
    int duration;
    const char* shown;
  };
  // A zero duration shows "--:--" and forces elapsed to "00:00", even at 12 seconds. Seconds are
  // cut, not rounded: 61.9 becomes 01:01. The duration picks the format for both texts: below an
  // hour m:s with two digits each, from 3600 up h:mm:ss, so 3725 gives 1:02:05 and elapsed 0
  // becomes 0:00:00.
  const Case cases[] = {
      {0, 0, "00:00 / --:--"},          {12, 0, "00:00 / --:--"},
      {0, 75, "00:00 / 01:15"},         {61.9, 75, "01:01 / 01:15"},
      {75, 75, "01:15 / 01:15"},        {0, 3599, "00:00 / 59:59"},
      {0, 3725, "0:00:00 / 1:02:05"},   {3661.5, 3725, "1:01:01 / 1:02:05"},
      {0, 36000, "0:00:00 / 10:00:00"},
  };
  for (const Case& c : cases) {
    auto [elapsed, total] = SoundRowView::timeTexts(c.elapsed, c.duration);
    EXPECT_EQ(elapsed + total, c.shown) << c.elapsed << " of " << c.duration;
  }
}

// Before the item is ready the slider runs 0 to 10 and progress ticks every 100 ms; readiness sets
// the maximum to the whole seconds of the duration and a new interval.
TEST_F(MediaScreenTest, SoundRowShowsTheDurationOnceTheItemIsReady) {
  struct Case {
    double seconds;
    const char* shown;
    long intervalMs;  // D × 0.5 ÷ 130 points of slider
  };
  // For 75 seconds: 75 × 0.5 ÷ 130 = 0.288 s, so 288 ms. For 3725 seconds: 3725 × 0.5 ÷ 130 ≈
  // 14.3269 s, kept as 14327 ms.
  for (const Case& c : {Case{75, "00:00 / 01:15", 288}, Case{3725, "0:00:00 / 1:02:05", 14327}}) {
    // The screen is rebuilt for each case, so the second duration starts from a fresh player and
    // an unready row.
    showMedia(kPictureAndSound);
    SoundRowView* row = soundRow(12);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(player(12).item, kToneUrl);
    EXPECT_EQ(times(12), "00:00 / --:--");
    EXPECT_EQ(row->slider()->maximumValue(), 10);
    EXPECT_EQ(player(12).periodicInterval.count(), 100);
    // Slider and icon carry the question's tag, which is how a shared handler knows which row was
    // touched.
    EXPECT_EQ(row->slider()->tag(), 12);
    EXPECT_EQ(row->playerIcon()->tag(), 12);
    EXPECT_EQ(icon(12), "imgPlaying");

    // makeReady reports the duration; the labels, slider range and tick interval change only from
    // here.
    player(12).makeReady(c.seconds);
    EXPECT_EQ(times(12), c.shown);
    EXPECT_EQ(row->slider()->maximumValue(), static_cast<int>(c.seconds));
    EXPECT_EQ(player(12).periodicInterval.count(), c.intervalMs);
    // The time box stretches under both texts.
    EXPECT_DOUBLE_EQ(row->timeBackgroundMiddle()->frame().maxX(),
                     row->totalTimeLabel()->frame().maxX());
    EXPECT_DOUBLE_EQ(row->timeBackgroundEnd()->frame().x(), row->totalTimeLabel()->frame().maxX());
  }
}

TEST_F(MediaScreenTest, PlayingMovesTheSliderAndTheElapsedTime) {
  showMedia(kPictureAndSound);
  player(12).makeReady(75);
  soundRow(12)->playerIcon()->sendTap();
  EXPECT_TRUE(player(12).playing);
  EXPECT_EQ(icon(12), "imgSuspend");
  // Progress follows the player's clock: the slider takes the exact 30.6 while the label cuts it
  // to 00:30.
  player(12).advance(30.6);
  EXPECT_DOUBLE_EQ(soundRow(12)->slider()->value(), 30.6);
  EXPECT_EQ(times(12), "00:30 / 01:15");
  soundRow(12)->playerIcon()->sendTap();
  EXPECT_FALSE(player(12).playing);
  EXPECT_EQ(icon(12), "imgPlaying");
}

// --- One sound at a time ---

TEST_F(MediaScreenTest, StartingASecondSoundPausesTheFirst) {
  // The set's own sound URL is "0", so only items 21 and 22 get rows, each with its own player.
  showMedia(kTwoSounds);
  EXPECT_EQ(soundRow(20), nullptr);  // "0" is no sound
  ASSERT_NE(soundRow(21), nullptr);
  ASSERT_NE(soundRow(22), nullptr);
  EXPECT_EQ(player(22).item, kChimeUrl);

  // Starting 22 while 21 plays pauses 21 and resets its icon; restarting 21 below does the same to
  // 22, so at most one player plays at a time.
  soundRow(21)->playerIcon()->sendTap();
  soundRow(22)->playerIcon()->sendTap();
  EXPECT_FALSE(player(21).playing);
  EXPECT_EQ(icon(21), "imgPlaying");
  EXPECT_TRUE(player(22).playing);
  EXPECT_EQ(icon(22), "imgSuspend");

  soundRow(21)->playerIcon()->sendTap();
  EXPECT_TRUE(player(21).playing);
  EXPECT_FALSE(player(22).playing);
  EXPECT_EQ(icon(22), "imgPlaying");
}

// --- Seeking and the end ---

TEST_F(MediaScreenTest, MovingTheSliderPausesAndSeeksToItsValue) {
  showMedia(kPictureAndSound);
  player(12).makeReady(75);
  SoundRowView* row = soundRow(12);
  row->playerIcon()->sendTap();
  // The finger puts the thumb three fifths along the track and lets go.
  Slider* slider = row->slider();
  // The thumb's centre travels only the track width less one thumb, so x = half a thumb + 0.6 of
  // that span lands on 60 percent of the range: 0.6 × 75 = 45 seconds.
  const Rect track = slider->bounds();
  const double x = Slider::kThumbWidth / 2 + (track.width() - Slider::kThumbWidth) * 0.6;
  const Point at = slider->convertPointTo({x, track.height() / 2}, nullptr);
  // A real touch through the app's dispatch, so the slider's own tracking sets its value and fires
  // its change handler.
  app.touchBegan(at);
  app.touchEnded(at);
  loop.runUntilIdle();

  EXPECT_FALSE(player(12).playing);
  EXPECT_EQ(icon(12), "imgPlaying");
  // Exactly one seek: the release seeks once and the slider's value, rounded to milliseconds, is
  // what the player receives.
  ASSERT_EQ(player(12).seeks.size(), 1u);
  EXPECT_DOUBLE_EQ(player(12).seeks[0], std::round(slider->value() * 1000) / 1000);
  EXPECT_NEAR(player(12).seeks[0], 45, 0.5);
  EXPECT_EQ(times(12), "00:45 / 01:15");

  // Playback resumes only with the icon, from there.
  player(12).advance(1);
  EXPECT_NEAR(slider->value(), 45, 0.5);
  row->playerIcon()->sendTap();
  EXPECT_TRUE(player(12).playing);
}

TEST_F(MediaScreenTest, SeeksKeepMillisecondsOfTheSlider) {
  showMedia(kPictureAndSound);
  player(12).makeReady(75);
  Slider* slider = soundRow(12)->slider();
  // Calling the handler directly skips touch dispatch; 42.12345 × 1000 rounds to 42123, so the
  // player seeks to 42.123.
  slider->setValue(42.12345);
  ASSERT_TRUE(slider->on_value_changed);
  slider->on_value_changed();
  ASSERT_EQ(player(12).seeks.size(), 1u);
  EXPECT_DOUBLE_EQ(player(12).seeks[0], 42.123);
}

TEST_F(MediaScreenTest, TheEndOfASoundSeeksBackToTheStart) {
  showMedia(kPictureAndSound);
  player(12).makeReady(75);
  soundRow(12)->playerIcon()->sendTap();
  // The end comes from the player, not the slider: the row answers by seeking to 0, showing the
  // play icon and resetting both the label and the slider.
  player(12).advance(74);
  player(12).playToEnd();
  EXPECT_EQ(player(12).seeks, std::vector<double>{0});
  EXPECT_EQ(icon(12), "imgPlaying");
  EXPECT_EQ(times(12), "00:00 / 01:15");
  EXPECT_DOUBLE_EQ(soundRow(12)->slider()->value(), 0);
  // The icon plays it again from the start.
  soundRow(12)->playerIcon()->sendTap();
  EXPECT_TRUE(player(12).playing);
}

TEST_F(MediaScreenTest, ASoundThatCannotPlayShowsThePlayIconAgain) {
  showMedia(kPictureAndSound);
  soundRow(12)->playerIcon()->sendTap();
  ASSERT_EQ(icon(12), "imgSuspend");
  // A playback failure sends the icon back to play without removing the player, so the next tap
  // can start it again.
  player(12).failToPlay();
  EXPECT_EQ(icon(12), "imgPlaying");
  // The next tap tries again.
  soundRow(12)->playerIcon()->sendTap();
  EXPECT_TRUE(player(12).playing);
}

// --- All sound stops ---

TEST_F(MediaScreenTest, SoundStopsWhenTheScreenDisappearsReloadsOrSends) {
  enum class Action { Disappear, Reload, Send };
  // The three ways of leaving the page each run on a freshly built screen; the scoped trace names
  // the failing case by its number.
  for (Action action : {Action::Disappear, Action::Reload, Action::Send}) {
    SCOPED_TRACE(static_cast<int>(action));
    // Clearing the factory drops the previous round's records, so records.back() is the player
    // made last for this page, the one for item 22.
    players = {};
    showMedia(kTwoSounds);
    soundRow(22)->playerIcon()->sendTap();
    ASSERT_TRUE(player(22).playing);
    // Holding the record keeps the fake player's call log readable even after a reload destroys
    // the player itself.
    std::shared_ptr<FakeMediaPlayer::Record> record = players.records.back();
    switch (action) {
      case Action::Disappear:
        nav->pushViewController(screen("Next"), Animated::No);
        loop.runUntilIdle();
        EXPECT_FALSE(player(22).playing);
        EXPECT_EQ(icon(22), "imgPlaying");
        break;
      case Action::Reload:
        // A reload rebuilds the page, so the old rows and players are gone and row 22 must be
        // looked up anew and found missing.
        detail->reloadButtonClicked();
        loop.runUntilIdle();
        // The players go with the page; the sound was paused first.
        EXPECT_TRUE(record->destroyed);
        EXPECT_EQ(page().media().soundRow(22), nullptr);
        break;
      case Action::Send:
        sendButton()->sendTap();
        loop.runUntilIdle();
        EXPECT_FALSE(player(22).playing);
        EXPECT_EQ(icon(22), "imgPlaying");
        break;
    }
    // In each case the last call the player received is a pause, including just before it was
    // destroyed.
    EXPECT_EQ(record->calls.back(), "pause");
  }
}

TEST_F(MediaScreenTest, WithoutPlayersTheRowShowsButPlaysNothing) {
  // Plain show() builds the screen without a player factory, so the row is laid out but has no
  // player to start.
  show();
  reply(kPictureAndSound);
  SoundRowView* row = page().media().soundRow(12);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->player(), nullptr);
  row->playerIcon()->sendTap();
  EXPECT_EQ(row->playerIcon()->currentImage(), "imgPlaying");
  EXPECT_EQ(row->timeLabel()->text() + row->totalTimeLabel()->text(), "00:00 / --:--");
}

// --- The picture inside the page ---

TEST_F(MediaScreenTest, OnlySoundsOnTheWebGetAPlayer) {
  // Only web addresses get a player: a bare path and a file URL in either letter case keep their
  // row but open nothing.
  for (const char* url : {"/dev/zero", "file:///dev/stdin", "FILE:///etc/passwd"}) {
    std::string document = kTwoSounds;
    // Only the first item's URL is swapped, so item 22's https chime checks that one bad URL does
    // not stop the others.
    document.replace(document.find(kToneUrl), std::string(kToneUrl).size(), url);
    showMedia(document);
    ASSERT_NE(soundRow(21), nullptr) << url;
    EXPECT_EQ(soundRow(21)->player(), nullptr) << url;  // the row shows, nothing is opened
    ASSERT_NE(soundRow(22), nullptr) << url;
    EXPECT_NE(soundRow(22)->player(), nullptr) << url;  // the chime on https plays
  }
}

// The expand button stands where the picture will go; the picture takes the page width less 30
// points each side, 260 points.
TEST_F(MediaScreenTest, APictureOpensAtItsAspectAndPushesThePageDown) {
  showMedia(kPictureAndSound);
  Button* button = expandButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->tag(), 12);
  EXPECT_EQ(button->currentTitle(), "顯示圖片");
  EXPECT_EQ(button->currentImage(), "imgAttpic.png");
  EXPECT_EQ(button->currentBackgroundImage(), "btnAttpicBg.png");
  const double top = button->frame().y();
  const double heightBefore = page().page().contentHeight();
  // Every view starting below the button is remembered with its y, to check that each moves by the
  // same amount once the picture arrives.
  std::vector<std::pair<View*, double>> below;
  for (const auto& child : clickerScrollView()->subviews()) {
    if (child->frame().y() > top + 1) below.emplace_back(child.get(), child->frame().y());
  }
  ASSERT_GE(below.size(), 4u);  // sound row, two options, end strip, send button

  // Until the download answers, the picture is 100 tall with a spinner and refuses touches, so it
  // cannot open an empty viewer.
  button->sendTap();
  QuestionPicture* picture = inlinePicture();
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(button->isHidden());
  EXPECT_EQ(picture->frame(), Rect(30, top, 260, 100));
  EXPECT_EQ(picture->pictureView()->tag(), 12);
  EXPECT_FALSE(picture->isUserInteractionEnabled());
  EXPECT_TRUE(picture->spinner()->isAnimating());
  EXPECT_EQ(picture->spinner()->color(), DragDownReloadViewController::kAccentColor);
  EXPECT_EQ(pictureRequests(), std::vector<std::string>{kShapesUrl});

  // A 600 × 300 picture scaled to the 260-point width is 130 tall; it replaces a 40-point button,
  // so everything below moves down 130 − 40 = 90.
  http.reply(lastPictureRequest(), FakeImageCodec::file(600, 300, "shapes", "PNG"));
  loop.runUntilIdle();
  EXPECT_EQ(picture->frame(), Rect(30, top, 260, 130));
  EXPECT_FALSE(picture->spinner()->isAnimating());
  EXPECT_TRUE(picture->isUserInteractionEnabled());
  for (auto [view, y] : below) EXPECT_DOUBLE_EQ(view->frame().y(), y + 90);
  EXPECT_DOUBLE_EQ(page().page().contentHeight(), heightBefore + 90);
  // The card's body continues behind the picture, which stays in front.
  const auto& children = clickerScrollView()->subviews();
  auto strip = std::find_if(children.begin(), children.end(), [&](const auto& child) {
    auto* image = dynamic_cast<ImageView*>(child.get());
    return image && image->imageName() == "imgQBody.png" && image->frame().y() == top + 40;
  });
  ASSERT_NE(strip, children.end());
  EXPECT_EQ((*strip)->frame(), Rect(10, top + 40, 300, 90));
  auto pictureAt = std::find_if(children.begin(), children.end(),
                                [&](const auto& child) { return child.get() == picture; });
  EXPECT_LT(strip - children.begin(), pictureAt - children.begin());

  // A tap on it opens the viewer, from the cache (no second download).
  app.tap(picture->convertPointTo({130, 65}, nullptr));
  loop.advance(std::chrono::milliseconds(400));
  EXPECT_FALSE(viewer()->isHidden());
  EXPECT_EQ(viewer()->showImageView()->tag(), 12);
  ASSERT_NE(viewer()->showImageView()->image(), nullptr);
  EXPECT_EQ(FakeImageCodec::label(*viewer()->showImageView()->image()), "shapes");
  // The viewer takes the picture from the cache the download filled, so the download count stays
  // at one.
  EXPECT_EQ(pictureRequests().size(), 1u);
}

TEST_F(MediaScreenTest, ACachedPictureOpensAtOnceWithoutARequest) {
  // The cache key is the URL's last path part, "shapes.png", so saving under it makes the picture
  // already known before the page loads.
  auto picture = std::make_shared<Image>();
  picture->pixelWidth = 260;
  picture->pixelHeight = 520;
  ASSERT_TRUE(cache.save("shapes.png", picture));
  showMedia(kPictureAndSound);
  const double heightBefore = page().page().contentHeight();
  expandButton()->sendTap();
  EXPECT_TRUE(pictureRequests().empty());
  ASSERT_NE(inlinePicture(), nullptr);
  // 260 × 520 pixels at a width of 260 stays 520 tall; the page grows by 520 − 40 = 480 without
  // any download.
  EXPECT_DOUBLE_EQ(inlinePicture()->frame().height(), 520);
  EXPECT_DOUBLE_EQ(page().page().contentHeight(), heightBefore + 480);
}

TEST_F(MediaScreenTest, APictureArrivingAfterAReloadChangesNothing) {
  showMedia(kPictureAndSound);
  expandButton()->sendTap();
  // The download's index is kept so it can be answered after the page it was made for is gone.
  const std::size_t download = lastPictureRequest();
  detail->reloadButtonClicked();
  loop.runUntilIdle();
  reply(kPictureAndSound);
  const double height = page().page().contentHeight();
  // The late reply finds a different page: no picture appears, the new expand button stays, and
  // the height is unchanged.
  http.reply(download, FakeImageCodec::file(600, 300, "late", "PNG"));
  loop.runUntilIdle();
  EXPECT_EQ(inlinePicture(), nullptr);
  EXPECT_FALSE(expandButton()->isHidden());
  EXPECT_DOUBLE_EQ(page().page().contentHeight(), height);
}

// --- The full-screen viewer ---

TEST_F(MediaScreenTest, OptionPictureOpensInTheViewerAndDownloadsOnce) {
  showMedia(kPictureAndSound);
  // Option 34 has its own picture, so its row carries a picture button; option 35's "<null>" gives
  // it none.
  auto* button = row(34)->viewNamedAs<Button>("optionPictureButton");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(row(35)->viewNamed("optionPictureButton"), nullptr);  // "<null>" is no picture
  button->sendTap();
  EXPECT_FALSE(row(34)->isChosen());  // the button is not the row
  EXPECT_FALSE(viewer()->isHidden());
  EXPECT_EQ(viewer()->showImageView()->tag(), 34);
  EXPECT_TRUE(viewer()->spinner()->isAnimating());
  EXPECT_EQ(viewer()->spinner()->color(), DragDownReloadViewController::kAccentColor);

  // Closed and opened again while the download runs: still one download.
  viewer()->tapShowImageBackgroundView();
  button->sendTap();
  EXPECT_EQ(pictureRequests(), std::vector<std::string>{kCircleUrl});

  // The reply reaches the viewer still open for option 34, which stops its spinner and shows the
  // picture.
  http.reply(lastPictureRequest(), FakeImageCodec::file(100, 100, "circle", "PNG"));
  loop.runUntilIdle();
  EXPECT_FALSE(viewer()->spinner()->isAnimating());
  ASSERT_NE(viewer()->showImageView()->image(), nullptr);
  EXPECT_EQ(FakeImageCodec::label(*viewer()->showImageView()->image()), "circle");
}

TEST_F(MediaScreenTest, AnEarlierDownloadDoesNotReplaceThePictureShown) {
  // The question's picture is cached, the option's is not.
  auto shapes = std::make_shared<Image>();
  // A 10 × 10 cached picture lets the question's picture show at once, while option 34's download
  // stays unanswered.
  shapes->pixelWidth = shapes->pixelHeight = 10;
  shapes->rgba = {'s'};
  ASSERT_TRUE(cache.save("shapes.png", shapes));
  showMedia(kPictureAndSound);
  row(34)->viewNamedAs<Button>("optionPictureButton")->sendTap();
  viewer()->tapShowImageBackgroundView();
  expandButton()->sendTap();
  app.tap(inlinePicture()->convertPointTo({5, 5}, nullptr));
  loop.advance(std::chrono::milliseconds(400));
  ASSERT_FALSE(viewer()->isHidden());
  // The option's download arrives after the viewer has switched to the question picture, so it
  // must not take over the view.
  http.reply(lastPictureRequest(), FakeImageCodec::file(100, 100, "circle", "PNG"));
  loop.runUntilIdle();
  ASSERT_NE(viewer()->showImageView()->image(), nullptr);
  EXPECT_EQ(FakeImageCodec::label(*viewer()->showImageView()->image()), "s");
}

TEST_F(MediaScreenTest, APictureTheCacheCannotKeepReopensAtOnce) {
  // A URL ending in "/" has no name to cache under: the picture is shown, not stored.
  std::string document = kPictureAndSound;
  // With no last path part there is no cache name, so the picture can be shown but never written
  // to the files.
  const std::string unnamed = "https://s.example.edu/public/media/circle/";
  document.replace(document.find(kCircleUrl), std::string(kCircleUrl).size(), unnamed);
  showMedia(document);
  auto* button = row(34)->viewNamedAs<Button>("optionPictureButton");
  ASSERT_NE(button, nullptr);
  button->sendTap();
  http.reply(lastPictureRequest(), FakeImageCodec::file(100, 100, "circle", "PNG"));
  loop.runUntilIdle();
  EXPECT_TRUE(files.files.empty());
  viewer()->tapShowImageBackgroundView();

  // The second open finds the picture without the cache, stops the spinner at once, and sends no
  // second request.
  button->sendTap();  // before, the spinner turned for ever here
  EXPECT_FALSE(viewer()->spinner()->isAnimating());
  ASSERT_NE(viewer()->showImageView()->image(), nullptr);
  EXPECT_EQ(FakeImageCodec::label(*viewer()->showImageView()->image()), "circle");
  EXPECT_EQ(pictureRequests().size(), 1u);
}

TEST_F(MediaScreenTest, AReloadClosesAViewerWaitingForItsPicture) {
  showMedia(kPictureAndSound);
  row(34)->viewNamedAs<Button>("optionPictureButton")->sendTap();
  ASSERT_FALSE(viewer()->isHidden());
  ASSERT_TRUE(viewer()->spinner()->isAnimating());
  // The page reloads: that download will never be shown, so the viewer does not stay
  // spinning over the new page.
  detail->reloadButtonClicked();
  loop.runUntilIdle();
  EXPECT_TRUE(viewer()->isHidden());
}

TEST_F(MediaScreenTest, AFarTallerThanWidePictureIsKeptToTwentyWidths) {
  showMedia(kPictureAndSound);
  const double heightBefore = page().page().contentHeight();
  expandButton()->sendTap();
  // A 1 × 40000 picture at 260 wide would be 10,400,000 tall; the height is capped at 20 widths,
  // 5200, and the page grows by 5200 − 40.
  http.reply(lastPictureRequest(), FakeImageCodec::file(1, 40000, "needle", "PNG"));
  loop.runUntilIdle();
  ASSERT_NE(inlinePicture(), nullptr);
  EXPECT_DOUBLE_EQ(inlinePicture()->frame().height(), 260 * 20);
  EXPECT_DOUBLE_EQ(page().page().contentHeight(), heightBefore + 260 * 20 - 40);
}

TEST_F(MediaScreenTest, ViewerClosesOnASingleTapAndZoomsOnADoubleTap) {
  showMedia(kPictureAndSound);
  row(34)->viewNamedAs<Button>("optionPictureButton")->sendTap();
  // Zoom lives on the viewer's scroll view, which persists while the viewer is only hidden and
  // shown.
  ScrollView* zoom = viewer()->showImageScrollView();
  const Point middle{160, 284};

  // A double tap zooms in to three times and the viewer stays.
  app.tap(middle);
  loop.advance(std::chrono::milliseconds(100));
  app.tap(middle);
  loop.advance(std::chrono::milliseconds(1000));
  EXPECT_FALSE(viewer()->isHidden());
  EXPECT_DOUBLE_EQ(zoom->zoomScale(), 3);

  // Another zooms back out.
  app.tap(middle);
  loop.advance(std::chrono::milliseconds(100));
  app.tap(middle);
  loop.advance(std::chrono::milliseconds(1000));
  EXPECT_FALSE(viewer()->isHidden());
  EXPECT_DOUBLE_EQ(zoom->zoomScale(), 1);

  // Zoomed in, a single tap waits for the double tap to be ruled out, then closes the
  // viewer zoomed back out.
  viewer()->doubleTapShowImageBackgroundView();
  loop.advance(std::chrono::milliseconds(1000));
  app.tap(middle);
  // Running idle alone does not close the viewer: the single tap waits until the 400 ms advance
  // rules out a second tap, then closes and resets the zoom to 1.
  loop.runUntilIdle();
  EXPECT_FALSE(viewer()->isHidden());
  loop.advance(std::chrono::milliseconds(400));
  EXPECT_TRUE(viewer()->isHidden());
  EXPECT_DOUBLE_EQ(zoom->zoomScale(), 1);
}

}  // namespace
}  // namespace kavro

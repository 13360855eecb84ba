/*
 * Handles the media of the question page. Each usable question or option picture URL is stored by
 * its id text, and the page gets expand buttons, sound rows and option picture buttons; taps then
 * lead to an inline picture or to the full-screen viewer. Every fetch goes through download, which
 * keys it by the view it is for and skips a key already pending or done. Each fetch callback holds
 * a weak pointer to the current generation, so after reset earlier callbacks do nothing. Before
 * any sound row plays, every row is stopped.
 */
#include "clicker/QuestionMedia.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "clicker/OptionRowView.h"

namespace kavro {

namespace {

constexpr double kOptionButtonWidth = 36;
constexpr double kOptionButtonHeight = 28;

}  // namespace

bool QuestionMedia::isUsableUrl(const std::optional<std::string>& url) {
  // "0" and "<null>" count as absent, just like a missing or empty URL.
  return url && !url->empty() && *url != "0" && *url != "<null>";
}

QuestionMedia::QuestionMedia(ClickerPage& page, MediaPlayerFactory* players,
                             QuestionPictureSource& pictures, Color accentColor)
    : page_(page), playerFactory_(players), pictures_(pictures), accentColor_(accentColor) {}

void QuestionMedia::installViewer(View& root) {
  // Only the first call installs a viewer; later calls keep it.
  if (viewer_) return;
  viewer_ = root.addSubview(std::make_unique<PictureViewer>());
  viewer_->setSpinnerColor(accentColor_);
}

namespace {

bool isWebUrl(const std::string& url) {
  auto startsWith = [&](std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    }
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

}  // namespace

void QuestionMedia::addQuestionMedia(const ClickerQuestion& question) {
  const int tag = question.id.tag;
  if (isUsableUrl(question.imageUrl)) {
    questionImageUrls_[question.id.text] = *question.imageUrl;
    QuestionPicture::addExpandButton(page_, tag, [this](Button& button) { expandImage(button); });
  }
  if (isUsableUrl(question.soundUrl)) {
    // Only sounds on the web are played: a path or file: URL named by the service could
    // be a device or a pipe that blocks or never ends on this machine.
    const bool onTheWeb = isWebUrl(*question.soundUrl);
    std::unique_ptr<MediaPlayer> player =
        playerFactory_ && onTheWeb ? playerFactory_->makePlayer() : nullptr;
    auto* row = page_.add(std::make_unique<SoundRowView>(
        page_.contentHeight(), tag, *question.soundUrl, std::move(player), page_.textMeasurer()));
    // Stopping every row first keeps at most one sound playing.
    row->on_will_play = [this] { stopAllPlayer(); };
    // A second question with the same id text replaces the earlier row in this map.
    players_[question.id.text] = row;
    page_.grow(SoundRowView::kHeight);
  }
}

void QuestionMedia::addOptionPicture(OptionRowView& row, const ClickerOption& option) {
  if (!isUsableUrl(option.imageUrl)) return;
  optionImageUrls_[option.id.text] = *option.imageUrl;
  const Rect frame = row.frame();
  // The button sits 8 points from the row's right edge and is centred vertically; a 320×44 row
  // puts it at x 276, y 8.
  auto* button = row.add<Button>(Rect(frame.width() - kOptionButtonWidth - 8,
                                      (frame.height() - kOptionButtonHeight) / 2,
                                      kOptionButtonWidth, kOptionButtonHeight));
  button->setName("optionPictureButton");
  button->setTag(option.id.tag);
  button->setImage("imgAttpic.png");
  button->setBackgroundImage("btnAttpicBg.png");
  const int tag = option.id.tag;
  button->setAction("showOptionImage:", [this, tag] { showOptionImage(tag); });
  // The option's text makes room for the button.
  if (Label* text = row.textLabel()) {
    Rect textFrame = text->frame();
    // The text now ends 4 points before the button; the width is clamped to 0 when the text starts
    // to the right of that point.
    textFrame.size.width = std::max(0.0, button->frame().x() - 4 - textFrame.x());
    text->setFrame(textFrame);
  }
}

SoundRowView* QuestionMedia::soundRow(int questionTag) const {
  // A row is found only when its question's id text is the decimal form of questionTag.
  auto found = players_.find(std::to_string(questionTag));
  return found == players_.end() ? nullptr : found->second.get();
}

void QuestionMedia::stopAllPlayer() {
  for (auto& [id, row] : players_) {
    if (row) row->stop();
  }
}

void QuestionMedia::reset() {
  stopAllPlayer();
  players_.clear();
  questionImageUrls_.clear();
  optionImageUrls_.clear();
  downloads_.clear();
  fetched_.clear();
  // Replacing the pointer releases the old int, so every weak pointer held by an earlier fetch
  // callback expires.
  generation_ = std::make_shared<int>(*generation_ + 1);
  // A viewer left open over the old page (its download is now dropped) closes with it.
  if (viewer_ && !viewer_->isHidden()) viewer_->tapShowImageBackgroundView();
}

void QuestionMedia::expandImage(Button& button) {
  if (on_end_editing) on_end_editing();
  auto url = questionImageUrls_.find(std::to_string(button.tag()));
  if (url == questionImageUrls_.end()) return;
  auto picture = std::make_unique<QuestionPicture>(button, accentColor_);
  picture->on_tap = [this](QuestionPicture& view) { showQuestionImage(view.questionTag()); };
  // Placing the picture right after the button among the page's children, at the button's y, makes
  // it take the button's place once the button is hidden.
  QuestionPicture* shown = page_.insertAfter(std::move(picture), &button);
  button.setHidden(true);
  // A cached picture is shown at once and nothing is downloaded.
  if (ImagePtr cached = pictures_.cachedPicture(url->second)) {
    shown->showPicture(page_, cached);
    return;
  }
  shown->showDownloading();
  download("question:" + url->first, url->second,
           [this, shown = WeakViewPtr(shown)](const ImagePtr& image) {
             if (shown) shown->showPicture(page_, image);
           });
}

void QuestionMedia::showQuestionImage(int questionTag) {
  if (on_end_editing) on_end_editing();
  auto url = questionImageUrls_.find(std::to_string(questionTag));
  if (url == questionImageUrls_.end()) return;
  // The prefixes keep the keys apart, so question 5 uses "question:5" inline and "viewer:q5" in
  // the viewer and can be fetched once for each.
  showInViewer("viewer:q" + url->first, questionTag, url->second);
}

void QuestionMedia::showOptionImage(int optionTag) {
  auto url = optionImageUrls_.find(std::to_string(optionTag));
  if (url == optionImageUrls_.end()) return;
  showInViewer("viewer:o" + url->first, optionTag, url->second);
}

void QuestionMedia::showInViewer(const std::string& key, int tag, const std::string& url) {
  if (!viewer_) return;
  ImagePtr cached = pictures_.cachedPicture(url);
  // fetched_ covers pictures this page already downloaded that the cache did not keep.
  if (!cached) {
    auto fetched = fetched_.find(key);
    if (fetched != fetched_.end()) cached = fetched->second;
  }
  viewer_->open(key, tag, cached);
  if (cached) return;
  viewer_->spinner()->startAnimating();
  download(key, url, [viewer = WeakViewPtr(viewer_), key](const ImagePtr& image) {
    if (viewer) viewer->pictureArrived(key, image);
  });
}

void QuestionMedia::download(const std::string& key, const std::string& url,
                             std::function<void(const ImagePtr&)> done) {
  // A download for the same view under way: its picture will do.
  if (downloads_.contains(key)) return;
  downloads_[key] = true;
  auto shared = std::make_shared<std::function<void(const ImagePtr&)>>(std::move(done));
  const bool started = pictures_.fetch(
      url, [this, key, generation = std::weak_ptr<int>(generation_), shared](ImagePtr image) {
        // The page this download was for has gone (and possibly the screen with it).
        if (generation.expired()) return;
        // Bytes that were not a picture may be fetched again by opening it again.
        if (!image) downloads_.erase(key);
        // A failed fetch erases its key so that opening again retries, while a successful one is
        // kept in fetched_ for reopening the viewer.
        if (image) fetched_[key] = image;
        (*shared)(image);
      });
  // When the fetch could not start, done hears null right away, so whoever was waiting is not left
  // with a spinner.
  if (!started) {
    downloads_.erase(key);
    (*shared)(nullptr);
  }
}

}  // namespace kavro

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "clicker/ClickerDocument.h"
#include "clicker/ClickerPage.h"
#include "clicker/PictureViewer.h"
#include "clicker/QuestionPicture.h"
#include "clicker/QuestionPictureSource.h"
#include "clicker/SoundRowView.h"
#include "platform/MediaPlayer.h"
#include "toolkit/Button.h"
#include "toolkit/WeakViewPtr.h"

namespace kavro {

class OptionRowView;

// The pictures and sounds of the live question page: the sound rows with their players
// (at most one sound plays at a time), the "顯示圖片" buttons and the pictures they open
// inside the page, the picture buttons of options, and the full-screen viewer.
//
// Players and downloads are keyed by question or option id and go with the page
// (reset). A download started before a reset reports into nothing; while the page
// lives, one picture of one view is fetched at most once at a time.
class QuestionMedia {
 public:
  // A URL the page can use: present and none of "", "0" and "<null>".
  static bool isUsableUrl(const std::optional<std::string>& url);

  // `players` may be null: sound rows are then shown but play nothing.
  QuestionMedia(ClickerPage& page, MediaPlayerFactory* players, QuestionPictureSource& pictures,
                Color accentColor);
  QuestionMedia(const QuestionMedia&) = delete;
  QuestionMedia& operator=(const QuestionMedia&) = delete;

  // Told before a picture opens, so that the screen ends any editing.
  std::function<void()> on_end_editing;

  // Puts the full-screen viewer on top of `root` (once, when the screen loads).
  void installViewer(View& root);

  // After a question card: its "顯示圖片" block and its sound row, as far as the question
  // has usable URLs.
  void addQuestionMedia(const ClickerQuestion& question);
  // A picture button on an option row whose option has a usable picture URL.
  void addOptionPicture(OptionRowView& row, const ClickerOption& option);

  // stopAllPlayer: pauses every sound and shows every icon as stopped.
  void stopAllPlayer();
  // The page was cleared: its players, downloads and spinners go.
  void reset();

  // expandImage: the picture of the button's question, inside the page.
  void expandImage(Button& button);
  // showQuestionImage / showOptionImage: the picture in the full-screen viewer.
  void showQuestionImage(int questionTag);
  void showOptionImage(int optionTag);

  SoundRowView* soundRow(int questionTag) const;
  PictureViewer* showImageBackgroundView() const { return viewer_; }
  // The downloads under way or done, by what they were for ("question:5", "viewer:q5").
  std::size_t downloadCount() const { return downloads_.size(); }

 private:
  void showInViewer(const std::string& key, int tag, const std::string& url);
  // Fetches `url` once for `key` while the page lives; `done` hears the picture (null:
  // not a picture, or nothing could be fetched).
  void download(const std::string& key, const std::string& url,
                std::function<void(const ImagePtr&)> done);

  ClickerPage& page_;
  MediaPlayerFactory* playerFactory_;
  QuestionPictureSource& pictures_;
  Color accentColor_;
  PictureViewer* viewer_ = nullptr;
  // The sound rows by question id; rows go with the page.
  std::map<std::string, WeakViewPtr<SoundRowView>> players_;
  std::map<std::string, std::string> questionImageUrls_;
  std::map<std::string, std::string> optionImageUrls_;
  // What a download was started for; kept while the page lives.
  std::map<std::string, bool> downloads_;
  // Pictures fetched for the viewer while the page lives, for when the cache could not
  // keep them (names it may not store): opening again shows them at once.
  std::map<std::string, ImagePtr> fetched_;
  // Replaced on every reset, so that downloads of an earlier page report into nothing.
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

}  // namespace kavro

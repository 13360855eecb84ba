#pragma once

#include <functional>

#include "clicker/ClickerPage.h"
#include "platform/Image.h"
#include "toolkit/ActivityIndicator.h"
#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/View.h"

namespace kavro {

// The picture of a question inside the page. A card with a usable picture URL first
// shows the button "顯示圖片" (a block 40 points high); tapping it puts this view in the
// button's place: 260 points wide and 100 high while the picture downloads (with a
// spinner), then as high as the picture's aspect asks, the page below it pushed down
// and a question-body strip filling the space behind it. Once the picture is there, a
// tap opens it in the full-screen viewer.
//
// The view is a block of the page (a direct child). Its picture (pictureView) carries
// the question id as its tag.
class QuestionPicture : public View {
 public:
  static constexpr double kX = 30;
  static constexpr double kWidth = 260;
  static constexpr double kLoadingHeight = 100;
  // The height of the button block the picture replaces.
  static constexpr double kButtonBlockHeight = 40;
  static constexpr double kSpinnerOffset = 18;

  // Appends the "顯示圖片" block: a question-body strip and the button, tagged with the
  // question id, calling `onTap` with the button.
  static Button* addExpandButton(ClickerPage& page, int questionTag,
                                 std::function<void(Button&)> onTap);

  // A picture view over `button`'s block, not tappable until its picture is there.
  QuestionPicture(const Button& button, Color spinnerColor);
  const char* className() const override { return "QuestionPicture"; }

  // Told on a tap once the picture is there.
  std::function<void(QuestionPicture&)> on_tap;

  // Starts the spinner (the picture downloads).
  void showDownloading();
  // Shows the picture: the view becomes tappable, takes the picture's aspect at its
  // width, moves everything below its top edge on `page` down by the height beyond the
  // button block's and fills that space with a question-body strip. Null (the download
  // failed): the spinner stops and the view stays empty.
  void showPicture(ClickerPage& page, const ImagePtr& picture);

  int questionTag() const { return pictureView_->tag(); }
  ImageView* pictureView() const { return pictureView_; }
  ActivityIndicator* spinner() const { return spinner_; }
  bool hasPicture() const { return pictureView_->image() != nullptr; }

 private:
  ImageView* pictureView_ = nullptr;
  ActivityIndicator* spinner_ = nullptr;
};

}  // namespace kavro

/*
 * Builds, finds and removes the three-view answer box (background, frame, text view) inside a
 * ClickerPage, using the shared tag to tie the views together. The background alone carries a
 * fixed name, so it serves as the handle for finding a box. Removal first asks the page to pull
 * the content below the box up, then detaches every tagged image and text view.
 */
#include "clicker/AnswerBox.h"

#include <vector>

#include "toolkit/ImageView.h"

namespace kavro {

namespace {

constexpr const char* kBackgroundName = "answerBoxBackground";

}  // namespace

TextView* AnswerBox::build(ClickerPage& page, double top, int tag, bool editable,
                           const std::string& text, const std::string& hint,
                           TextViewDelegate* delegate, const View* after) {
  auto background = std::make_unique<ImageView>(Rect(10, top, 300, kHeight));
  background->setName(kBackgroundName);
  background->setTag(tag);
  background->setBackgroundColor(Color::gray(0.94));
  // insertAfter returns the inserted view, and each later view is placed after the one before it,
  // so the child order stays background, frame, text box, all following `after`.
  const View* previous = page.insertAfter(std::move(background), after);

  auto frame = std::make_unique<ImageView>(Rect(20, top + 8, 280, kHeight - 16), "imgOptionAns");
  frame->setTag(tag);
  previous = page.insertAfter(std::move(frame), previous);

  auto box = std::make_unique<TextView>(Rect(26, top + 12, 268, kHeight - 24));
  box->setName(editable ? "answerTextView" : "lockedAnswerTextView");
  box->setTag(tag);
  box->setEditable(editable);
  box->setFont(Font::system(15));
  box->setBackgroundColor(Color::clear());
  // Only an open, empty box shows the hint; a locked empty box shows empty text. The colour tells
  // a hint from a typed answer.
  const bool showsHint = editable && text.empty();
  box->setText(showsHint ? hint : text);
  box->setTextColor(showsHint ? kHintColor : kTypedColor);
  box->setTextDelegate(delegate);
  return page.insertAfter(std::move(box), previous);
}

View* AnswerBox::background(const ClickerPage& page, int tag) {
  for (const auto& child : page.scrollView().subviews()) {
    if (child->tag() == tag && child->name() == kBackgroundName) return child.get();
  }
  return nullptr;
}

bool AnswerBox::remove(ClickerPage& page, int tag) {
  View* first = background(page, tag);
  if (!first) return false;
  // The box's position is read from the background before anything is detached, so the redraw uses
  // the block's top and height.
  page.redrawEverythingBelowY(first->frame().y(), first->frame().height(), RedrawDirection::Up);
  // The views are gathered first and removed afterwards, because removeFromSuperview changes the
  // subview list being iterated.
  std::vector<View*> doomed;
  for (const auto& child : page.scrollView().subviews()) {
    if (child->tag() != tag) continue;
    if (dynamic_cast<ImageView*>(child.get()) || dynamic_cast<TextView*>(child.get())) {
      doomed.push_back(child.get());
    }
  }
  for (View* view : doomed) view->removeFromSuperview();
  return true;
}

}  // namespace kavro

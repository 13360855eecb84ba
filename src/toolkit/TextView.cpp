#include "toolkit/TextView.h"

#include <cctype>

#include "toolkit/Application.h"
#include "toolkit/GestureRecognizer.h"

namespace kavro {

TextView::TextView() {
  installTapRecognizer();
}

TextView::TextView(const Rect& frame) : ScrollView(frame) {
  installTapRecognizer();
}

void TextView::installTapRecognizer() {
  // The text view's own machinery: a single tap places the cursor and starts editing.
  auto tap = std::make_unique<TapGestureRecognizer>(1, 1);
  tap->setCancelsTouchesInView(false);
  tap->addTarget([this](GestureRecognizer&) {
    if (editable_) becomeFirstResponder();
  });
  // Not through the virtual addGestureRecognizer: subclasses are not built yet. They
  // see this recognizer when they are (see TevoUITextView).
  View::addGestureRecognizer(std::move(tap));
}

void TextView::setText(std::string text) {
  text_ = std::move(text);
}

std::vector<TextView::Link> TextView::links() const {
  std::vector<Link> found;
  if (!detectsLinks_) return found;
  auto isUrlChar = [](unsigned char ch) {
    return ch > 0x20 && ch < 0x7f && ch != '"' && ch != '<' && ch != '>' && ch != '\'' && ch != ')';
  };
  const std::string& t = text_;
  for (std::size_t i = 0; i < t.size();) {
    std::string_view rest(t.data() + i, t.size() - i);
    std::size_t prefix = 0;
    std::string scheme;
    if (rest.starts_with("http://") || rest.starts_with("https://")) {
      prefix = 0;
    } else if (rest.starts_with("www.")) {
      scheme = "http://";
    } else {
      ++i;
      continue;
    }
    std::size_t end = i + prefix;
    while (end < t.size() && isUrlChar(static_cast<unsigned char>(t[end]))) ++end;
    // Sentence punctuation right after an address is not part of it.
    while (end > i && std::string_view(".,;:!?").find(t[end - 1]) != std::string_view::npos) --end;
    found.push_back({{i, end - i}, scheme + t.substr(i, end - i)});
    i = end;
  }
  return found;
}

bool TextView::activateLink(std::size_t index) {
  std::vector<Link> all = links();
  Application* app = application();
  if (index >= all.size() || !app) return false;
  return app->openURL(all[index].url);
}

bool TextView::shouldBeginEditing() {
  return !textDelegate_ || textDelegate_->textViewShouldBeginEditing(*this);
}

void TextView::didBeginEditing() {
  if (textDelegate_) textDelegate_->textViewDidBeginEditing(*this);
}

bool TextView::shouldChangeText(TextRange range, std::string_view replacement) {
  return !textDelegate_ || textDelegate_->textViewShouldChangeText(*this, range, replacement);
}

void TextView::applyTextChange(TextRange range, std::string_view replacement) {
  text_.replace(range.location, range.length, replacement);
}

void TextView::didChangeText() {
  if (textDelegate_) textDelegate_->textViewDidChange(*this);
}

void TextView::didEndEditing() {
  if (textDelegate_) textDelegate_->textViewDidEndEditing(*this);
}

void TextView::pressReturn() {
  // In a multi-line text the return key is a line break, asked of the delegate like
  // any other edit.
  insertText("\n");
}

}  // namespace kavro

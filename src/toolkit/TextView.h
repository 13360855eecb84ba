#pragma once

#include <string>
#include <vector>

#include "platform/Font.h"
#include "toolkit/Label.h"
#include "toolkit/ScrollView.h"
#include "toolkit/TextInput.h"

namespace kavro {

class TextView;

// Inherits the scroll delegate virtually, so that a screen which is the delegate of its
// list and of its text views has one set of scroll operations for both.
class TextViewDelegate : public virtual ScrollViewDelegate {
 public:
  virtual bool textViewShouldBeginEditing(TextView&) { return true; }
  virtual void textViewDidBeginEditing(TextView&) {}
  virtual bool textViewShouldChangeText(TextView&, TextRange, std::string_view) { return true; }
  virtual void textViewDidChange(TextView&) {}
  virtual void textViewDidEndEditing(TextView&) {}
};

// A multi-line text, editable or read-only, that scrolls. Its own single-tap recognizer
// starts editing (when editable). A read-only text view may detect links; the shell
// knows where they are drawn and activates the one tapped.
class TextView : public ScrollView, public TextInput {
 public:
  struct Link {
    TextRange range;
    std::string url;
  };

  TextView();
  explicit TextView(const Rect& frame);
  const char* className() const override { return "TextView"; }

  TextViewDelegate* textDelegate() const { return textDelegate_; }
  // Also the scroll delegate.
  void setTextDelegate(TextViewDelegate* delegate) {
    textDelegate_ = delegate;
    setDelegate(delegate);
  }

  View& inputView() override { return *this; }
  const std::string& text() const override { return text_; }
  void setText(std::string text);
  const Font& font() const { return font_; }
  void setFont(const Font& font) { font_ = font; }
  Color textColor() const { return textColor_; }
  void setTextColor(Color color) { textColor_ = color; }
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment alignment) { alignment_ = alignment; }
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  bool detectsLinks() const { return detectsLinks_; }
  void setDetectsLinks(bool detects) { detectsLinks_ = detects; }
  // The links in the text (web addresses and mail addresses), when detected.
  std::vector<Link> links() const;
  // Opens the link at `index` of links() through the application.
  bool activateLink(std::size_t index);

  void pressReturn() override;

 protected:
  bool canBecomeFirstResponder() override { return editable_; }
  bool shouldBeginEditing() override;
  void didBeginEditing() override;
  bool shouldChangeText(TextRange range, std::string_view replacement) override;
  void applyTextChange(TextRange range, std::string_view replacement) override;
  void didChangeText() override;
  void didEndEditing() override;

 private:
  void installTapRecognizer();

  TextViewDelegate* textDelegate_ = nullptr;
  std::string text_;
  Font font_ = Font::system(17);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Left;
  bool editable_ = true;
  bool detectsLinks_ = false;
};

}  // namespace kavro

/*
 * Declares a one-line text input and its optional delegate. TextInput's replaceText drives the
 * protected hooks here, which ask the delegate, edit text_ and then call on_editing_changed, while
 * setText writes text_ directly. Both tapping into editing and becoming first responder depend on
 * isEnabled.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Font.h"
#include "toolkit/Control.h"
#include "toolkit/Label.h"
#include "toolkit/TextInput.h"

namespace kavro {

class TextField;

// Every hook defaults to allowing the step, so a delegate overrides only those it wants to refuse
// or observe.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual void textFieldDidBeginEditing(TextField&) {}
  virtual bool textFieldShouldChangeCharacters(TextField&, TextRange, std::string_view) {
    return true;
  }
  virtual void textFieldDidEndEditing(TextField&) {}
  // The field ignores this result; pressReturn only notifies.
  virtual bool textFieldShouldReturn(TextField&) { return true; }
};

// A one-line text input. A tap starts editing.
class TextField : public Control, public TextInput {
 public:
  using Control::Control;
  const char* className() const override { return "TextField"; }

  TextFieldDelegate* delegate() const { return delegate_; }
  // Stores a plain pointer that the field never deletes; the delegate has to stay alive while set.
  void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
  // After every edit that was applied.
  std::function<void()> on_editing_changed;

  // The field is its own view, so its window and application are the ones TextInput uses for
  // first-responder checks.
  View& inputView() override { return *this; }
  const std::string& text() const override { return text_; }
  // Sets the text as the program does: no delegate, no change notice.
  void setText(std::string text) { text_ = std::move(text); }
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
  std::optional<Color> placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(std::optional<Color> color) { placeholderColor_ = color; }
  const Font& font() const { return font_; }
  void setFont(const Font& font) { font_ = font; }
  Color textColor() const { return textColor_; }
  void setTextColor(Color color) { textColor_ = color; }
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment alignment) { alignment_ = alignment; }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure) { secure_ = secure; }
  const std::string& backgroundImage() const { return background_; }
  void setBackgroundImage(std::string name) { background_ = std::move(name); }

  void pressReturn() override;
  void touchesEnded(const Touch& touch) override;

 protected:
  // A disabled field can neither be tapped into editing nor made first responder by code.
  bool canBecomeFirstResponder() override { return isEnabled(); }
  bool shouldBeginEditing() override;
  void didBeginEditing() override;
  bool shouldChangeText(TextRange range, std::string_view replacement) override;
  void applyTextChange(TextRange range, std::string_view replacement) override;
  void didChangeText() override;
  void didEndEditing() override;

 private:
  TextFieldDelegate* delegate_ = nullptr;
  std::string text_;
  std::string placeholder_;
  std::optional<Color> placeholderColor_;
  Font font_ = Font::system(17);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Left;
  bool secure_ = false;
  std::string background_;
};

}  // namespace kavro

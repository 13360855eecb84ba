#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "toolkit/View.h"

namespace kavro {

// A span of a text, in bytes of its UTF-8 form.
struct TextRange {
  std::size_t location = 0;
  std::size_t length = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

enum class ReturnKeyType { Default, Go, Next, Done, Send, Search };

// What text fields and text views have in common: they take the keyboard's input while
// they are the application's first responder. Edits come from the keyboard (the
// shell's input widget, or the automation interface) through replaceText, which asks
// the owner's delegate first.
class TextInput {
 public:
  virtual ~TextInput();

  virtual View& inputView() = 0;
  virtual const std::string& text() const = 0;

  bool isFirstResponder() const;
  // Starts editing; false when the delegate refuses or the input is not on screen.
  bool becomeFirstResponder();
  // Ends editing; the keyboard goes away unless another input takes over.
  bool resignFirstResponder();

  // An edit: replaces `range` with `replacement` unless the delegate refuses.
  bool replaceText(TextRange range, std::string_view replacement);
  bool replaceAllText(std::string_view replacement) {
    return replaceText({0, text().size()}, replacement);
  }
  bool insertText(std::string_view inserted) { return replaceText({text().size(), 0}, inserted); }
  // The keyboard's return key.
  virtual void pressReturn() = 0;

  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

 protected:
  virtual bool canBecomeFirstResponder() { return true; }
  virtual bool shouldBeginEditing() { return true; }
  virtual void didBeginEditing() {}
  virtual bool shouldChangeText(TextRange, std::string_view) { return true; }
  virtual void applyTextChange(TextRange range, std::string_view replacement) = 0;
  virtual void didChangeText() {}
  virtual void didEndEditing() {}

 private:
  friend class Application;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
};

}  // namespace kavro

/*
 * Implements the first-responder and edit protocol shared by text inputs, with the application of
 * the input's view as the one holder of the current first responder.
 */
#include "toolkit/TextInput.h"

#include "toolkit/Application.h"

namespace kavro {

TextInput::~TextInput() = default;

bool TextInput::isFirstResponder() const {
  Application* app = const_cast<TextInput*>(this)->inputView().application();
  return app && app->firstResponder() == this;
}

bool TextInput::becomeFirstResponder() {
  Application* app = inputView().application();
  if (!app || !canBecomeFirstResponder()) return false;
  // Already first responder: succeeds without asking the delegate again.
  if (app->firstResponder() == this) return true;
  if (!shouldBeginEditing()) return false;
  return app->setFirstResponder(this);
}

bool TextInput::resignFirstResponder() {
  Application* app = inputView().application();
  if (!app || app->firstResponder() != this) return true;
  app->setFirstResponder(nullptr);
  return true;
}

bool TextInput::replaceText(TextRange range, std::string_view replacement) {
  const std::string& current = text();
  // Clamps the range into the text; with "abc", {5,2} becomes {3,0}, an insertion at the end.
  if (range.location > current.size()) range.location = current.size();
  if (range.length > current.size() - range.location)
    range.length = current.size() - range.location;
  if (!shouldChangeText(range, replacement)) return false;
  applyTextChange(range, replacement);
  didChangeText();
  return true;
}

}  // namespace kavro

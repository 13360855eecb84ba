/*
 * Forwards each editing step of the TextInput protocol to the optional delegate, taking a missing
 * delegate as consent, and applies accepted edits to the stored text by byte range.
 */
#include "toolkit/TextField.h"

namespace kavro {

bool TextField::shouldBeginEditing() {
  return !delegate_ || delegate_->textFieldShouldBeginEditing(*this);
}

void TextField::didBeginEditing() {
  if (delegate_) delegate_->textFieldDidBeginEditing(*this);
}

bool TextField::shouldChangeText(TextRange range, std::string_view replacement) {
  return !delegate_ || delegate_->textFieldShouldChangeCharacters(*this, range, replacement);
}

void TextField::applyTextChange(TextRange range, std::string_view replacement) {
  text_.replace(range.location, range.length, replacement);
}

void TextField::didChangeText() {
  if (on_editing_changed) {
    // Copied before the call so the handler may reassign on_editing_changed without destroying the
    // function that is running.
    auto changed = on_editing_changed;
    changed();
  }
}

void TextField::didEndEditing() {
  if (delegate_) delegate_->textFieldDidEndEditing(*this);
}

void TextField::pressReturn() {
  if (delegate_) delegate_->textFieldShouldReturn(*this);
}

void TextField::touchesEnded(const Touch&) {
  if (isEnabled()) becomeFirstResponder();
}

}  // namespace kavro

/*
 * Derives a control's shown state from its flags, and a fallback name from an action string.
 */
#include "toolkit/Control.h"

namespace kavro {

ControlState Control::state() const {
  if (!enabled_) return ControlState::Disabled;
  if (selected_) return ControlState::Selected;
  if (highlighted_) return ControlState::Highlighted;
  return ControlState::Normal;
}

std::string Control::nameForAction(std::string_view action) {
  constexpr std::string_view kButtonClicked = "ButtonClicked:";
  // Only "Clicked:" is dropped, so "ButtonClicked:" keeps "Button"; any other action loses at most
  // one trailing colon.
  if (action.ends_with(kButtonClicked)) {
    action.remove_suffix(std::string_view("Clicked:").size());
    return std::string(action);
  }
  if (action.ends_with(':')) action.remove_suffix(1);
  return std::string(action);
}

}  // namespace kavro

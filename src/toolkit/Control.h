#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "toolkit/View.h"

namespace kavro {

enum class ControlState { Normal, Highlighted, Disabled, Selected };

// A view the student operates: it can be enabled or not, selected, and is highlighted
// while a finger rests on it.
class Control : public View {
 public:
  using View::View;
  const char* className() const override { return "Control"; }

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected) { selected_ = selected; }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
  // The state whose appearance is shown: disabled, else selected, else highlighted.
  ControlState state() const;

  // The name a control takes from its action when it has no name of its own:
  // "popUpConfirmButtonClicked:" gives "popUpConfirmButton", "clickRefresh:" gives
  // "clickRefresh".
  static std::string nameForAction(std::string_view action);

 private:
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace kavro

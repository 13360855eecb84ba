#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/Font.h"
#include "toolkit/Control.h"

namespace kavro {

// A push button with a title, a title colour, a picture and a background picture per
// state. A touch that ends inside the button taps it.
class Button : public Control {
 public:
  using Control::Control;
  const char* className() const override { return "Button"; }

  // Told when the button is tapped (a touch that began and ended inside it).
  std::function<void()> on_tap;
  // Sets on_tap and, when the button has no name yet, names it after the action.
  void setAction(std::string_view actionName, std::function<void()> action);

  void setTitle(std::string title, ControlState state = ControlState::Normal);
  void setTitleColor(Color color, ControlState state = ControlState::Normal);
  void setImage(std::string name, ControlState state = ControlState::Normal);
  void setBackgroundImage(std::string name, ControlState state = ControlState::Normal);
  // The value for `state`, falling back to the normal state's.
  const std::string& title(ControlState state = ControlState::Normal) const;
  Color titleColor(ControlState state = ControlState::Normal) const;
  const std::string& image(ControlState state = ControlState::Normal) const;
  const std::string& backgroundImage(ControlState state = ControlState::Normal) const;
  const std::string& currentTitle() const { return title(state()); }
  Color currentTitleColor() const { return titleColor(state()); }
  const std::string& currentImage() const { return image(state()); }
  const std::string& currentBackgroundImage() const { return backgroundImage(state()); }

  const Font& font() const { return font_; }
  void setFont(const Font& font) { font_ = font; }

  // Taps the button as a finger would (if it is enabled).
  void sendTap();

  bool keepsTouchesFromAncestors() const override { return true; }
  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;

 private:
  static constexpr int kStates = 4;
  bool touchIsNear(const Touch& touch) const;

  std::array<std::optional<std::string>, kStates> titles_;
  std::array<std::optional<Color>, kStates> titleColors_;
  std::array<std::optional<std::string>, kStates> images_;
  std::array<std::optional<std::string>, kStates> backgrounds_;
  Font font_ = Font::system(15);
};

}  // namespace kavro

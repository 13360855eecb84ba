#pragma once

#include "toolkit/View.h"

namespace kavro {

// The root of the view tree that the shell draws: 320 x 568 points, the phone's screen.
class Window : public View {
 public:
  static constexpr Size kScreenSize{320, 568};

  explicit Window(Application* application)
      : View(Rect({0, 0}, kScreenSize)), application_(application) {
    setBackgroundColor(Color::black());
  }
  const char* className() const override { return "Window"; }
  Application* application() const { return application_; }

 private:
  Application* application_;
};

}  // namespace kavro

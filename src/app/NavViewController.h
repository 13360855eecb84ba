#pragma once

#include <memory>

#include "toolkit/NavigationController.h"

namespace kavro {

// How the shell draws a navigation bar.
enum class NavigationBarStyle { Default, Black };

// The navigation container of the whole stack: the sign-in screen at position 0, the
// course list at 1, a tab screen at 2 and the screens opened from it above. On loading
// it gives its navigation bar the black style; otherwise it behaves as any navigation
// stack.
class NavViewController : public NavigationController {
 public:
  explicit NavViewController(Application& application,
                             std::shared_ptr<ViewController> root = nullptr);
  const char* className() const override { return "NavViewController"; }

  void viewDidLoad() override;

  NavigationBarStyle navigationBarStyle() const { return barStyle_; }

 private:
  NavigationBarStyle barStyle_ = NavigationBarStyle::Default;
};

}  // namespace kavro

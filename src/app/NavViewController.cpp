/*
 * A navigation stack that switches its bar style to black after the base class has loaded.
 */
#include "app/NavViewController.h"

namespace kavro {

NavViewController::NavViewController(Application& application, std::shared_ptr<ViewController> root)
    : NavigationController(application, std::move(root)) {}

void NavViewController::viewDidLoad() {
  NavigationController::viewDidLoad();
  barStyle_ = NavigationBarStyle::Black;
}

}  // namespace kavro

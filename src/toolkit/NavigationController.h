#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/ViewController.h"

namespace kavro {

// A stack of screens, the top one shown. Every change calls the appearance methods in
// the phone's order: the leaving screen's viewWillDisappear, the arriving screen's
// viewWillAppear, then (at once, or after the 0.35 s slide when animated) the leaving
// screen's viewDidDisappear and the arriving screen's viewDidAppear.
//
// A change asked for while another is being carried out (for example a push from the
// viewWillAppear of the screen a pop returns to) waits until the current one is done and
// then runs, so the stack always ends as the last request says.
class NavigationController : public ViewController {
 public:
  explicit NavigationController(Application& application,
                                std::shared_ptr<ViewController> root = nullptr);
  const char* className() const override { return "NavigationController"; }

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  ViewController* topViewController() const {
    return stack_.empty() ? nullptr : stack_.back().get();
  }
  std::size_t size() const { return stack_.size(); }
  bool isTransitioning() const { return transitioning_; }

  void pushViewController(std::shared_ptr<ViewController> screen, Animated animated);
  // Pops the top screen (never the last one).
  void popViewController(Animated animated);
  // Pops to the screen at `index` from the bottom (0 the root).
  void popToIndex(std::size_t index, Animated animated);
  void popToViewController(const ViewController* screen, Animated animated);
  void popToRootViewController(Animated animated) { popToIndex(0, animated); }
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> screens, Animated animated);

  void loadView() override;
  ViewController* shownChild() const override { return topViewController(); }

 private:
  void transition(std::vector<std::shared_ptr<ViewController>> stack, Animated animated);
  void runPending();

  std::vector<std::shared_ptr<ViewController>> stack_;
  bool transitioning_ = false;
  std::vector<std::function<void()>> pending_;
};

}  // namespace kavro

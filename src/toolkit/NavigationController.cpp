/*
 * Changes the screen stack by building the new stack and passing it to transition(). transition()
 * swaps the shown view and runs the appearance calls. An animated change finishes in a delayed
 * main-loop callback. While transitioning_ is set, each public change is queued as a closure in
 * pending_. Finishing clears the flag, and runPending replays the queue in order. Screens that
 * leave the stack lose their parent link only when the change finishes.
 */
#include "toolkit/NavigationController.h"

#include <algorithm>
#include <chrono>

#include "toolkit/Animation.h"
#include "toolkit/Application.h"
#include "toolkit/Window.h"

namespace kavro {

NavigationController::NavigationController(Application& application,
                                           std::shared_ptr<ViewController> root)
    : ViewController(application) {
  if (root) {
    // The root is linked directly, with no transition, because nothing is shown yet.
    root->parent_ = this;
    stack_.push_back(std::move(root));
  }
}

void NavigationController::loadView() {
  // The container covers the screen, and only the top screen's view is attached to it.
  auto container = std::make_unique<View>(Rect({0, 0}, Window::kScreenSize));
  container->setBackgroundColor(Color::black());
  setView(std::move(container));
  if (ViewController* top = topViewController()) top->attachView(*view(), view()->bounds());
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> screen,
                                              Animated animated) {
  if (!screen) return;
  if (transitioning_) {
    // The closure holds the screen and re-enters this method once the current change is over.
    pending_.push_back([this, screen, animated] { pushViewController(screen, animated); });
    return;
  }
  auto stack = stack_;
  stack.push_back(std::move(screen));
  transition(std::move(stack), animated);
}

void NavigationController::popViewController(Animated animated) {
  if (transitioning_) {
    pending_.push_back([this, animated] { popViewController(animated); });
    return;
  }
  // A stack of one or none stays as it is.
  if (stack_.size() <= 1) return;
  transition({stack_.begin(), stack_.end() - 1}, animated);
}

void NavigationController::popToIndex(std::size_t index, Animated animated) {
  if (transitioning_) {
    pending_.push_back([this, index, animated] { popToIndex(index, animated); });
    return;
  }
  // An index at or past the top (2 in a stack of 3) changes nothing; index 0 of 3 keeps only the
  // root.
  if (index + 1 >= stack_.size()) return;
  transition({stack_.begin(), stack_.begin() + static_cast<std::ptrdiff_t>(index) + 1}, animated);
}

void NavigationController::popToViewController(const ViewController* screen, Animated animated) {
  if (transitioning_) {
    pending_.push_back([this, screen, animated] { popToViewController(screen, animated); });
    return;
  }
  // Screens are matched by address, and a screen not in the stack is ignored.
  auto it = std::find_if(stack_.begin(), stack_.end(),
                         [screen](const auto& s) { return s.get() == screen; });
  if (it != stack_.end()) popToIndex(static_cast<std::size_t>(it - stack_.begin()), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> screens,
                                              Animated animated) {
  if (transitioning_) {
    pending_.push_back([this, screens, animated] { setViewControllers(screens, animated); });
    return;
  }
  // An empty list is ignored because transition reads stack.back().
  if (screens.empty()) return;
  transition(std::move(screens), animated);
}

void NavigationController::transition(std::vector<std::shared_ptr<ViewController>> stack,
                                      Animated animated) {
  transitioning_ = true;
  std::shared_ptr<ViewController> oldTop = stack_.empty() ? nullptr : stack_.back();
  std::shared_ptr<ViewController> newTop = stack.back();
  std::vector<std::shared_ptr<ViewController>> leaving;
  // Setting [A,B] over [A,C,D] makes C and D the leaving screens.
  for (const auto& screen : stack_) {
    if (std::find(stack.begin(), stack.end(), screen) == stack.end()) leaving.push_back(screen);
  }
  // Read before the stack changes, so the appearance calls follow the container's state when the
  // change began.
  bool shown = isAppearing();
  bool changesTop = oldTop != newTop;
  stack_ = std::move(stack);
  // Every screen, old or new, points back to this controller.
  for (const auto& screen : stack_) screen->parent_ = this;

  if (changesTop) {
    // The views are swapped only once the container view exists; before that, loadView attaches
    // the top.
    if (isViewLoaded()) {
      if (oldTop) oldTop->reclaimView();
      newTop->attachView(*view(), view()->bounds());
    }
    if (shown) {
      if (oldTop) oldTop->beginAppearance(false, animated);
      newTop->beginAppearance(true, animated);
    }
  }

  // The copies of the shared pointers keep the leaving screens alive until their disappear calls
  // have run.
  auto finish = [this, oldTop, newTop, leaving, animated, shown, changesTop] {
    if (changesTop && shown) {
      if (oldTop) oldTop->endAppearance(false, animated);
      newTop->endAppearance(true, animated);
    }
    for (const auto& screen : leaving) {
      // The link is cleared only if it still points here, because the screen may have been given
      // another parent meanwhile.
      if (screen->parent_ == this) screen->parent_ = nullptr;
    }
    transitioning_ = false;
    runPending();
  };
  if (animated == Animated::No) {
    finish();
    return;
  }
  // kNavigation seconds in milliseconds. The weak pointer skips finishing if the controller is
  // gone by then.
  auto delay = std::chrono::milliseconds(static_cast<int>(Animation::kNavigation * 1000));
  application().mainLoop().postDelayed(delay, [weak = weak_from_this(), finish] {
    if (auto self = weak.lock()) finish();
  });
}

void NavigationController::runPending() {
  // Stops as soon as a replayed request starts a transition; that transition's finish resumes the
  // queue.
  while (!transitioning_ && !pending_.empty()) {
    auto next = std::move(pending_.front());
    // The entry is removed before it runs, so anything it queues lands behind the remaining
    // entries.
    pending_.erase(pending_.begin());
    next();
  }
}

}  // namespace kavro

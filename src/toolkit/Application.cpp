/*
 * Owns the window and the screens on it: a root screen and a stack of modal screens above it, each
 * moved in and out with paired begin and end appearance calls, the end calls deferred by the
 * navigation duration when animated. Alerts queue and show one at a time, and the first responder
 * drives the keyboard notices. Touches go from touchBegan through touchMoved to touchEnded or
 * touchCancelled, sharing touch_: recognizers and the touched view get each phase until a scroll
 * view takes the drag over.
 */
#include "toolkit/Application.h"

#include <chrono>
#include <cmath>

#include "toolkit/Animation.h"
#include "toolkit/GestureRecognizer.h"
#include "toolkit/NavigationController.h"
#include "toolkit/ScrollView.h"
#include "toolkit/TextInput.h"

namespace kavro {

Application::Application(MainLoop& loop, UrlOpener* urlOpener)
    : loop_(loop), urlOpener_(urlOpener), window_(std::make_unique<Window>(this)) {}

Application::~Application() {
  // Screens may outlive the application (tests hold them); their views go back to them
  // before the window is destroyed.
  firstResponder_.reset();
  // Top modal first, then the root, so each screen gets its view back while the window still holds
  // it.
  for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) (*it)->reclaimView();
  if (root_) root_->reclaimView();
  modals_.clear();
  root_.reset();
}

// Animated work runs after Animation::kNavigation, 350 ms; the weak pointer to lifetime_ expires
// with the application, so work still queued then is dropped.
void Application::afterDelay(Animated animated, std::function<void()> work) {
  if (animated == Animated::No) {
    work();
    return;
  }
  auto delay = std::chrono::milliseconds(static_cast<int>(Animation::kNavigation * 1000));
  loop_.postDelayed(delay, [alive = std::weak_ptr<char>(lifetime_), work = std::move(work)] {
    if (!alive.expired()) work();
  });
}

void Application::setRootViewController(std::shared_ptr<ViewController> root) {
  if (root_) {
    root_->beginAppearance(false, Animated::No);
    root_->reclaimView();
    root_->endAppearance(false, Animated::No);
  }
  root_ = std::move(root);
  if (!root_) return;
  View* view = root_->view();
  view->setFrame(window_->bounds());
  // Only a view the screen still holds itself is moved into the window, at index 0 so it lies
  // beneath the views of modal screens already there.
  if (root_->ownedView_) window_->insertSubview(std::move(root_->ownedView_), 0);
  root_->beginAppearance(true, Animated::No);
  root_->endAppearance(true, Animated::No);
}

ViewController* Application::topLevelViewController() const {
  return modals_.empty() ? root_.get() : modals_.back().get();
}

ViewController* Application::frontViewController() const {
  ViewController* front = topLevelViewController();
  while (front && front->shownChild()) front = front->shownChild();
  return front;
}

std::vector<ViewController*> Application::screenStack() const {
  std::vector<ViewController*> screens;
  auto add = [&screens](ViewController* top) {
    if (!top) return;
    // A navigation controller contributes its whole stack, bottom first, in place of itself.
    if (auto* nav = dynamic_cast<NavigationController*>(top)) {
      for (const auto& screen : nav->viewControllers()) screens.push_back(screen.get());
    } else {
      screens.push_back(top);
    }
  };
  add(root_.get());
  for (const auto& modal : modals_) add(modal.get());
  return screens;
}

void Application::registerSegue(std::string identifier, SegueKind kind,
                                std::function<std::shared_ptr<ViewController>()> factory) {
  segues_[std::move(identifier)] = SegueEntry{kind, std::move(factory)};
}

const Application::SegueEntry* Application::segue(std::string_view identifier) const {
  auto it = segues_.find(identifier);
  return it == segues_.end() ? nullptr : &it->second;
}

void Application::presentModal(std::shared_ptr<ViewController> screen, Animated animated,
                               std::function<void()> completion) {
  // The screen losing the front place, the last modal else the root; it gets the disappearing
  // calls alongside the new screen's appearing ones.
  std::shared_ptr<ViewController> covered = modals_.empty() ? root_ : modals_.back();
  modals_.push_back(screen);
  screen->attachView(*window_, window_->bounds());
  if (covered) covered->beginAppearance(false, animated);
  screen->beginAppearance(true, animated);
  afterDelay(animated, [covered, screen, animated, completion = std::move(completion)] {
    if (covered) covered->endAppearance(false, animated);
    screen->endAppearance(true, animated);
    if (completion) completion();
  });
}

void Application::dismissModal(std::shared_ptr<ViewController> screen, Animated animated,
                               std::function<void()> completion) {
  auto it = std::find(modals_.begin(), modals_.end(), screen);
  if (it == modals_.end()) return;
  // Screens presented above the dismissed one go with it.
  std::vector<std::shared_ptr<ViewController>> leaving(it, modals_.end());
  modals_.erase(it, modals_.end());
  std::shared_ptr<ViewController> below = modals_.empty() ? root_ : modals_.back();
  for (auto& s : leaving) s->beginAppearance(false, animated);
  if (below) below->beginAppearance(true, animated);
  // Views go back to their screens at once; only the end calls and the completion wait for the
  // delay.
  for (auto& s : leaving) s->reclaimView();
  afterDelay(animated, [leaving, below, animated, completion = std::move(completion)] {
    for (auto& s : leaving) s->endAppearance(false, animated);
    if (below) below->endAppearance(true, animated);
    if (completion) completion();
  });
}

void Application::showAlert(AlertRequest alert) {
  alerts_.push_back(std::move(alert));
}

bool Application::dismissAlert(int buttonIndex) {
  if (alerts_.empty()) return false;
  if (buttonIndex < 0 || static_cast<std::size_t>(buttonIndex) >= alerts_.front().buttons.size())
    return false;
  // Taken off the queue before on_dismiss runs, so an alert shown from inside it joins the back of
  // the queue behind any already waiting.
  AlertRequest alert = std::move(alerts_.front());
  alerts_.pop_front();
  if (alert.on_dismiss) alert.on_dismiss(buttonIndex);
  return true;
}

void Application::didBecomeActive() {
  if (on_did_become_active) on_did_become_active();
  becameActive_.send();
}

bool Application::setFirstResponder(TextInput* input) {
  TextInput* old = firstResponder();
  if (old == input) return true;
  // Cleared before didEndEditing so the old input no longer reads as first responder while it
  // ends.
  firstResponder_.reset();
  if (old) old->didEndEditing();
  if (input) {
    firstResponder_ = WeakViewPtr<TextInput>(input, input->inputView());
    input->didBeginEditing();
    // Sent on every change to a new input, including a switch from one input to another; the hide
    // notice goes out only when editing ends altogether.
    keyboardWillShow_.send(keyboardFrame());
  } else {
    keyboardWillHide_.send();
  }
  return true;
}

bool Application::openURL(const std::string& url) {
  return urlOpener_ && urlOpener_->openURL(url);
}

void Application::touchBegan(Point location) {
  // A touch still open is cancelled first, so each touch gets exactly one ending.
  if (touch_.active) touchCancelled();
  touch_ = TouchState{};
  if (!alerts_.empty()) return;  // an alert takes every touch
  View* hit = window_->hitTest(location);
  if (!hit) return;
  touch_.active = true;
  touch_.start = location;
  touch_.view = hit;
  // A view that keeps touches from ancestors gets only its own recognizers; otherwise the
  // recognizers of every ancestor up to the window join in.
  bool keepsOwn = hit->keepsTouchesFromAncestors();
  for (View* v = hit; v; v = v->superview()) {
    if (v != hit && keepsOwn) break;
    for (const auto& recognizer : v->gestureRecognizers()) {
      if (recognizer->isEnabled()) touch_.recognizers.emplace_back(recognizer.get(), *v);
    }
  }
  // Unless the view claims drags, the nearest enabled ancestor scroll view that can move on some
  // axis may later take the touch over.
  if (!hit->claimsDrags()) {
    for (View* v = hit; v; v = v->superview()) {
      auto* scroll = dynamic_cast<ScrollView*>(v);
      if (scroll && scroll->isScrollEnabled() &&
          (scroll->canScrollVertically() || scroll->canScrollHorizontally())) {
        touch_.scrollView = scroll;
        break;
      }
    }
  }
  Touch touch = makeTouch(location);
  // Iterates a copy, because a recognizer's callback may change touch_; each weak pointer is
  // checked since its view may already be gone.
  for (const auto& recognizer : std::vector(touch_.recognizers)) {
    if (recognizer) recognizer->touchBegan(touch, loop_);
  }
  if (touch_.view) touch_.view->touchesBegan(touch);
}

void Application::cancelTouchInView() {
  Touch touch = makeTouch(touch_.start);
  auto recognizers = std::move(touch_.recognizers);
  touch_.recognizers.clear();
  for (const auto& recognizer : recognizers) {
    if (recognizer) recognizer->touchCancelled();
  }
  if (touch_.view) touch_.view->touchesCancelled(touch);
  touch_.view.reset();
}

void Application::touchMoved(Point location) {
  if (!touch_.active) return;
  Touch touch = makeTouch(location);
  if (touch_.scrolling) {
    if (touch_.scrollView) touch_.scrollView->moveDrag(location, touch.timestamp);
    return;
  }
  if (touch_.scrollView) {
    double dx = location.x - touch_.start.x, dy = location.y - touch_.start.y;
    bool vertical =
        std::abs(dy) > ScrollView::kDragThreshold && touch_.scrollView->canScrollVertically();
    bool horizontal =
        std::abs(dx) > ScrollView::kDragThreshold && touch_.scrollView->canScrollHorizontally();
    if (vertical || horizontal) {
      // The scroll view takes the touch over from the view it began in.
      touch_.scrolling = true;
      cancelTouchInView();
      // The drag starts at the touch's first point and moves straight to the current one, so the
      // content follows the whole distance already travelled.
      touch_.scrollView->beginDrag(touch_.start, touch.timestamp);
      touch_.scrollView->moveDrag(location, touch.timestamp);
      return;
    }
  }
  for (const auto& recognizer : std::vector(touch_.recognizers)) {
    if (recognizer) recognizer->touchMoved(touch);
  }
  if (touch_.view) touch_.view->touchesMoved(touch);
}

void Application::touchEnded(Point location) {
  if (!touch_.active) return;
  // Moved out and reset first, so callbacks run below may start a new touch without it being
  // overwritten.
  TouchState state = std::move(touch_);
  touch_ = TouchState{};
  Touch touch = makeTouch(location);
  if (state.scrolling) {
    if (state.scrollView) state.scrollView->endDrag(location, touch.timestamp);
    return;
  }
  bool cancelInView = false;
  for (const auto& recognizer : state.recognizers) {
    if (!recognizer) continue;
    recognizer->touchEnded(touch, loop_);
    // The recognizer's action may have closed the screen it sits on.
    if (recognizer && recognizer->state() == GestureRecognizer::State::Recognized &&
        recognizer->cancelsTouchesInView()) {
      cancelInView = true;
    }
  }
  if (!state.view) return;
  // A recognized gesture that cancels touches in view turns the view's end into a cancel, so a
  // Button under such a recognizer does not send its tap as well.
  if (cancelInView) {
    state.view->touchesCancelled(touch);
  } else {
    state.view->touchesEnded(touch);
  }
}

void Application::touchCancelled() {
  if (!touch_.active) return;
  // A scrolling touch already cancelled its view's part when the drag began, so only the drag is
  // cancelled.
  if (touch_.scrolling) {
    TouchState state = std::move(touch_);
    touch_ = TouchState{};
    if (state.scrollView) state.scrollView->cancelDrag();
    return;
  }
  cancelTouchInView();
  touch_ = TouchState{};
}

}  // namespace kavro

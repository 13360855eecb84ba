/*
 * Keeps a recognizer's targets and its failure dependencies, and builds tap recognition on them. A
 * recognizer that must wait for another and recognizes first is parked in waitingForOther_. The
 * other's fail() or recognize() then fires it or fails it through dependents_. mustFail_ and
 * dependents_ mirror each other, so requireToFail and the destructor update both sides. The tap
 * subclass counts taps across touchBegan/touchEnded pairs, and a main-loop timer fails it when the
 * next tap comes late.
 */
#include "toolkit/GestureRecognizer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kavro {

// Ids start at 1 and only grow, so a removed id is never handed to a later target.
GestureRecognizer::TargetId GestureRecognizer::addTarget(Action action) {
  TargetId id = nextTarget_++;
  targets_.push_back({id, std::move(action)});
  return id;
}

// Removing an id that is not present changes nothing.
void GestureRecognizer::removeTarget(TargetId id) {
  targets_.erase(std::remove_if(targets_.begin(), targets_.end(),
                                [id](const Target& t) { return t.id == id; }),
                 targets_.end());
}

Point GestureRecognizer::locationInView(const View* view) const {
  // location_ is in window coordinates, so a null view returns it unconverted.
  return view ? view->convertPointFrom(location_, nullptr) : location_;
}

void GestureRecognizer::touchCancelled() {
  fail();
}

GestureRecognizer::~GestureRecognizer() {
  // Unlinks from the recognizer this one waits on, then detaches every dependent so none keeps a
  // pointer to this one.
  requireToFail(nullptr);
  for (GestureRecognizer* dependent : dependents_) {
    dependent->mustFail_ = nullptr;
    dependent->waitingForOther_ = false;
  }
}

void GestureRecognizer::requireToFail(GestureRecognizer* other) {
  if (mustFail_) {
    auto& list = mustFail_->dependents_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  mustFail_ = other;
  waitingForOther_ = false;
  if (other) other->dependents_.push_back(this);
}

void GestureRecognizer::recognize() {
  // Any state but Failed defers the decision to the other recognizer's outcome.
  if (mustFail_ && mustFail_->state_ != State::Failed) {
    waitingForOther_ = true;  // the other recognizer decides
    return;
  }
  state_ = State::Recognized;
  for (GestureRecognizer* dependent : std::vector<GestureRecognizer*>(dependents_))
    dependent->otherRecognized();
  fire();  // last: a target may take the recognizer's view away
}

void GestureRecognizer::fail() {
  state_ = State::Failed;
  // Iterates a copy because a dependent fires its targets here, and a target may destroy a
  // recognizer, which edits this list.
  for (GestureRecognizer* dependent : std::vector<GestureRecognizer*>(dependents_))
    dependent->otherFailed();
}

void GestureRecognizer::otherFailed() {
  // Only a recognizer parked by recognize() reacts.
  if (!waitingForOther_) return;
  waitingForOther_ = false;
  state_ = State::Recognized;
  fire();
}

void GestureRecognizer::otherRecognized() {
  if (!waitingForOther_) return;
  waitingForOther_ = false;
  // The awaited gesture won, so this one fails without telling its own dependents.
  state_ = State::Failed;
}

void GestureRecognizer::fire() {
  // A target may remove targets or the recognizer's view; call from a copy.
  std::vector<Target> targets = targets_;
  for (const Target& target : targets) {
    // Targets with an empty action are skipped.
    if (target.action) target.action(*this);
  }
}

TapGestureRecognizer::~TapGestureRecognizer() {
  cancelTimer();
}

void TapGestureRecognizer::cancelTimer() {
  // timer_ 0 means no pending timer.
  if (loop_ && timer_) loop_->cancel(timer_);
  timer_ = 0;
}

void TapGestureRecognizer::touchBegan(const Touch& touch, MainLoop& loop) {
  loop_ = &loop;
  cancelTimer();
  // A new sequence starts unless a multi-tap is under way. A recognizer that has finished, has
  // failed or has counted no taps returns to Possible.
  if (state() != State::Possible || taps_ == 0) {
    resetToPossible();
    taps_ = 0;
  }
  start_ = touch.location;
  location_ = touch.location;
  // Any touch count other than one fails at once.
  if (touchesRequired_ != 1) fail();
}

void TapGestureRecognizer::touchMoved(const Touch& touch) {
  if (state() != State::Possible) return;
  // A drift of more than 10 points fails the sequence; a 6-by-9 move is about 10.8 points.
  if (std::hypot(touch.location.x - start_.x, touch.location.y - start_.y) > kMaximumMovement) {
    taps_ = 0;
    fail();
  }
}

void TapGestureRecognizer::touchEnded(const Touch& touch, MainLoop& loop) {
  loop_ = &loop;
  if (state() != State::Possible) return;
  location_ = touch.location;
  ++taps_;
  // With two taps required, the first end arms the timer below and the second end recognizes.
  if (taps_ >= tapsRequired_) {
    taps_ = 0;
    recognize();
    return;
  }
  // Wait for the next tap; without one in time the gesture has failed.
  timer_ = loop.postDelayed(std::chrono::milliseconds(static_cast<int>(kMaximumTapInterval * 1000)),
                            [this] {
                              // timer_ is cleared first so cancelTimer never cancels a timer that
                              // has already run.
                              timer_ = 0;
                              taps_ = 0;
                              fail();
                            });
}

void TapGestureRecognizer::touchCancelled() {
  cancelTimer();
  taps_ = 0;
  fail();
}

}  // namespace kavro

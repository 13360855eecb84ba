#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/MainLoop.h"
#include "toolkit/View.h"

namespace kavro {

// Recognises a gesture from the touches of the view it is attached to (and of that
// view's subviews). Its targets are told once it is recognised.
class GestureRecognizer {
 public:
  enum class State { Possible, Recognized, Failed };
  using Action = std::function<void(GestureRecognizer&)>;
  using TargetId = std::uint64_t;

  GestureRecognizer() = default;
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;
  virtual ~GestureRecognizer();

  TargetId addTarget(Action action);
  void removeTarget(TargetId id);
  std::size_t targetCount() const { return targets_.size(); }

  View* view() const { return view_; }
  State state() const { return state_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  // When recognised, the touch is cancelled in the view instead of ending there.
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
  // This recognizer fires only once `other` has failed (nullptr: no longer waits).
  void requireToFail(GestureRecognizer* other);
  // Where the gesture happened, in `view`'s coordinates (nullptr: the window).
  Point locationInView(const View* view) const;

  // The application's touch dispatch drives these.
  virtual void touchBegan(const Touch& touch, MainLoop& loop) = 0;
  virtual void touchMoved(const Touch& touch) = 0;
  virtual void touchEnded(const Touch& touch, MainLoop& loop) = 0;
  virtual void touchCancelled();

 protected:
  // Recognised: the targets are told now, or once the recognizer this one waits for
  // has failed.
  void recognize();
  void fail();
  void resetToPossible() { state_ = State::Possible; }
  Point location_;

 private:
  void fire();
  void otherFailed();
  void otherRecognized();

  friend class View;
  View* view_ = nullptr;
  State state_ = State::Possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  bool waitingForOther_ = false;
  GestureRecognizer* mustFail_ = nullptr;
  std::vector<GestureRecognizer*> dependents_;  // recognizers that require this one to fail
  struct Target {
    TargetId id;
    Action action;
  };
  std::vector<Target> targets_;
  TargetId nextTarget_ = 1;
};

// Taps: `numberOfTapsRequired` taps in quick succession with one finger, each without
// moving more than a few points. A single tap that must wait for a double tap fires
// once the double tap has been ruled out.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kMaximumTapInterval = 0.35;  // seconds between taps
  static constexpr double kMaximumMovement = 10;       // points

  explicit TapGestureRecognizer(int numberOfTapsRequired = 1, int numberOfTouchesRequired = 1)
      : tapsRequired_(numberOfTapsRequired), touchesRequired_(numberOfTouchesRequired) {}
  ~TapGestureRecognizer() override;

  int numberOfTapsRequired() const { return tapsRequired_; }
  int numberOfTouchesRequired() const { return touchesRequired_; }

  void touchBegan(const Touch& touch, MainLoop& loop) override;
  void touchMoved(const Touch& touch) override;
  void touchEnded(const Touch& touch, MainLoop& loop) override;
  void touchCancelled() override;

 private:
  void cancelTimer();

  int tapsRequired_;
  int touchesRequired_;
  int taps_ = 0;
  Point start_;
  MainLoop* loop_ = nullptr;
  MainLoop::TimerId timer_ = 0;
};

}  // namespace kavro

#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "toolkit/GestureRecognizer.h"
#include "toolkit/TextView.h"

namespace kavro {

// The text delegate of a TevoUITextView: besides the text view's own operations it hears
// of every single tap inside the view.
class TevoUITextViewDelegate : public TextViewDelegate {
 public:
  virtual void tapViewFromTevoUITextView() = 0;
};

// A multi-line text view that tells its text delegate of every single tap, including
// the taps that the view consumes itself to place the cursor or to start editing.
//
// Every single-tap, single-finger tap recognizer attached to the view (its own, which
// TextView installs before this class exists, and any added later through
// addGestureRecognizer) gets the view as a further target; removing such a recognizer
// through removeGestureRecognizer first takes that target away. Recognizers of any
// other kind are attached unchanged. The tap reaches the delegate when the delegate
// set through setTextDelegate is a TevoUITextViewDelegate.
class TevoUITextView : public TextView {
 public:
  TevoUITextView();
  explicit TevoUITextView(const Rect& frame);
  const char* className() const override { return "TevoUITextView"; }

  GestureRecognizer* addGestureRecognizer(std::unique_ptr<GestureRecognizer> recognizer) override;
  void removeGestureRecognizer(GestureRecognizer* recognizer) override;

 private:
  void attachTapTarget(GestureRecognizer& recognizer);
  void handleOneFingerTap(GestureRecognizer& recognizer);

  // The recognizers this view is a target of, with the id of that target.
  std::vector<std::pair<GestureRecognizer*, GestureRecognizer::TargetId>> tapTargets_;
};

}  // namespace kavro

#include "ui/TevoUITextView.h"

#include <algorithm>

namespace kavro {

namespace {

bool isSingleFingerSingleTap(const GestureRecognizer& recognizer) {
  const auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
  return tap && tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1;
}

}  // namespace

TevoUITextView::TevoUITextView() {
  // TextView attached its own recognizers while this class did not exist yet.
  for (const auto& recognizer : gestureRecognizers()) attachTapTarget(*recognizer);
}

TevoUITextView::TevoUITextView(const Rect& frame) : TextView(frame) {
  for (const auto& recognizer : gestureRecognizers()) attachTapTarget(*recognizer);
}

GestureRecognizer* TevoUITextView::addGestureRecognizer(
    std::unique_ptr<GestureRecognizer> recognizer) {
  GestureRecognizer* added = TextView::addGestureRecognizer(std::move(recognizer));
  if (added) attachTapTarget(*added);
  return added;
}

void TevoUITextView::removeGestureRecognizer(GestureRecognizer* recognizer) {
  auto it = std::find_if(tapTargets_.begin(), tapTargets_.end(),
                         [recognizer](const auto& entry) { return entry.first == recognizer; });
  if (it != tapTargets_.end()) {
    recognizer->removeTarget(it->second);
    tapTargets_.erase(it);
  }
  TextView::removeGestureRecognizer(recognizer);
}

void TevoUITextView::attachTapTarget(GestureRecognizer& recognizer) {
  if (!isSingleFingerSingleTap(recognizer)) return;
  // The recognizer belongs to this view and dies with it (or when removed, after this
  // target is taken away), so the target never outlives the view.
  GestureRecognizer::TargetId id =
      recognizer.addTarget([this](GestureRecognizer& tapped) { handleOneFingerTap(tapped); });
  tapTargets_.emplace_back(&recognizer, id);
}

void TevoUITextView::handleOneFingerTap(GestureRecognizer&) {
  if (auto* owner = dynamic_cast<TevoUITextViewDelegate*>(textDelegate()))
    owner->tapViewFromTevoUITextView();
}

}  // namespace kavro

#include "ui/TevoUITextView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "support/ToolkitFixture.h"

namespace kavro {
namespace {

using namespace std::chrono_literals;

enum class Construction { Plain, WithFrame };

// Keeps the keyboard the way the posting screens do: the tap that starts editing leaves
// it open, the next tap closes it. That works only if the owner hears the first tap
// after editing has begun.
class NoteOwner : public ViewController, public TevoUITextViewDelegate {
 public:
  NoteOwner(Application& app, Construction construction)
      : ViewController(app), construction_(construction) {}

  void viewDidLoad() override {
    const Rect frame(20, 100, 280, 200);
    if (construction_ == Construction::WithFrame) {
      note = view()->add<TevoUITextView>(frame);
    } else {
      note = view()->add<TevoUITextView>();
      note->setFrame(frame);
    }
    note->setTextDelegate(this);
  }

  void textViewDidBeginEditing(TextView&) override { hideKeyboardAtNextTap = false; }
  void tapViewFromTevoUITextView() override {
    ++taps;
    if (!hideKeyboardAtNextTap) {
      hideKeyboardAtNextTap = true;
      return;
    }
    note->resignFirstResponder();
  }

  TevoUITextView* note = nullptr;
  int taps = 0;
  bool hideKeyboardAtNextTap = false;

 private:
  Construction construction_;
};

class TevoUITextViewTest : public ::testing::Test, protected test::ToolkitFixture {
 protected:
  std::shared_ptr<NoteOwner> show(Construction construction) {
    auto owner = std::make_shared<NoteOwner>(app, construction);
    showInNavigation(owner);
    return owner;
  }
  static constexpr Point kInside{160, 200};
};

TEST_F(TevoUITextViewTest, TheTapThatStartsEditingAndTheTapWhileEditingReachTheOwner) {
  for (Construction construction : {Construction::Plain, Construction::WithFrame}) {
    SCOPED_TRACE(construction == Construction::Plain ? "plain" : "with frame");
    auto owner = show(construction);

    app.tap(kInside);
    EXPECT_EQ(owner->taps, 1);
    EXPECT_TRUE(owner->note->isFirstResponder()) << "the first tap keeps the keyboard open";

    loop.advance(1s);
    app.tap(kInside);
    EXPECT_EQ(owner->taps, 2);
    EXPECT_FALSE(owner->note->isFirstResponder()) << "the second tap closes it";

    app.tap({160, 400});  // outside the text view
    EXPECT_EQ(owner->taps, 2);
  }
}

TEST_F(TevoUITextViewTest, RecognizersAttachedLaterReportSingleTapsOnly) {
  auto owner = show(Construction::WithFrame);
  TevoUITextView& note = *owner->note;
  ASSERT_EQ(note.gestureRecognizers().size(), 1u);

  // Without its own recognizer the view neither edits nor reports.
  note.removeGestureRecognizer(note.gestureRecognizers().front().get());
  app.tap(kInside);
  EXPECT_EQ(owner->taps, 0);
  EXPECT_FALSE(note.isFirstResponder());

  auto* single = note.addGestureRecognizer(std::make_unique<TapGestureRecognizer>(1, 1));
  loop.advance(1s);
  app.tap(kInside);
  EXPECT_EQ(owner->taps, 1);

  // A double tap, which the single tap waits to see ruled out.
  int doubleTaps = 0;
  auto* twice = note.addGestureRecognizer(std::make_unique<TapGestureRecognizer>(2, 1));
  twice->addTarget([&](GestureRecognizer&) { ++doubleTaps; });
  single->requireToFail(twice);
  loop.advance(1s);
  app.tap(kInside);
  loop.advance(100ms);
  app.tap(kInside);
  loop.advance(1s);
  EXPECT_EQ(doubleTaps, 1);
  EXPECT_EQ(owner->taps, 1) << "a double tap is not reported";

  app.tap(kInside);
  loop.advance(1s);
  EXPECT_EQ(owner->taps, 2);

  note.removeGestureRecognizer(single);
  app.tap(kInside);
  loop.advance(1s);
  EXPECT_EQ(owner->taps, 2);

  // A recognizer added after a removal is reported again.
  note.addGestureRecognizer(std::make_unique<TapGestureRecognizer>(1, 1));
  app.tap(kInside);
  EXPECT_EQ(owner->taps, 3);
}

}  // namespace
}  // namespace kavro

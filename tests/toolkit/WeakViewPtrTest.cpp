/*
 * Tests WeakViewPtr, a pointer that does not own its target and reads as null once the view it
 * follows is destroyed. Moving, re-parenting or hiding that view leaves the pointer valid. The
 * pointer can hold a view, a base class of one, an interface a view implements, or a gesture
 * recognizer; the last two are tied to a view whose destruction clears them. Further tests cover
 * the empty state, reset, reassignment and equality.
 */
#include "toolkit/WeakViewPtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/GestureRecognizer.h"
#include "toolkit/Label.h"
#include "toolkit/TextField.h"

namespace kavro {
namespace {

// A root with a row holding a label, a text field and a recognizer: pointers kept
// outside the tree must follow the views that go from it.
struct Tree {
  View root{Rect(0, 0, 320, 568)};
  View* row = root.add<View>(Rect(0, 0, 320, 44));
  Label* label = row->add<Label>(Rect(10, 0, 100, 44));
  TextField* field = row->add<TextField>(Rect(120, 0, 100, 44));
  // The row owns the recognizer; the returned pointer only borrows it.
  GestureRecognizer* tap = row->addGestureRecognizer(std::make_unique<TapGestureRecognizer>());
};

TEST(WeakViewPtr, FollowsItsViewUntilTheViewIsDestroyed) {
  struct Case {
    std::string name;
    std::function<void(Tree&)> change;
    bool rowSurvives;
  };
  const std::vector<Case> cases = {
      {"nothing happens", [](Tree&) {}, true},
      {"the row moves to another parent and stays alive",
       [](Tree& t) {
         // Holding the returned owner and handing it to a new parent keeps the row alive through
         // the move.
         auto row = t.row->removeFromSuperview();
         t.root.add<View>()->addSubview(std::move(row));
       },
       true},
      {"the row is hidden", [](Tree& t) { t.row->setHidden(true); }, true},
      {"the row is removed and dropped", [](Tree& t) { t.row->removeFromSuperview(); }, false},
      {"the root empties itself", [](Tree& t) { t.root.removeAllSubviews(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh tree for each case. rawRow keeps the row's address so it can be compared after the
    // change.
    Tree t;
    View* rawRow = t.row;
    WeakViewPtr<View> row(t.row);
    WeakViewPtr<Label> label(t.label);
    WeakViewPtr<View> labelAsView = label;  // converted, still tied to the label
    // The second argument is the view whose lifetime governs the pointer: the field itself here,
    // and for the recognizer the row that owns it.
    WeakViewPtr<TextInput> input(t.field, *t.field);
    WeakViewPtr<GestureRecognizer> tap(t.tap, *t.row);
    c.change(t);
    if (c.rowSurvives) {
      EXPECT_EQ(row.get(), rawRow);
      EXPECT_TRUE(row);
      EXPECT_FALSE(row.expired());
      EXPECT_EQ(label.get(), t.label);
      EXPECT_EQ(label->frame().x(), 10);  // reached through the pointer
      EXPECT_EQ(labelAsView.get(), static_cast<View*>(t.label));
      EXPECT_EQ(input.get(), static_cast<TextInput*>(t.field));
      EXPECT_EQ(tap.get(), t.tap);
    } else {
      EXPECT_EQ(row.get(), nullptr);
      EXPECT_FALSE(row);
      EXPECT_TRUE(row.expired());
      EXPECT_EQ(label.get(), nullptr);
      EXPECT_EQ(labelAsView.get(), nullptr);
      EXPECT_EQ(input.get(), nullptr);
      EXPECT_EQ(tap.get(), nullptr);
    }
  }
}

// A pointer that was never set and a reset pointer are both null but not expired. expired()
// reports only a view that was set and has since been destroyed.
TEST(WeakViewPtr, EmptyResetAndReassigned) {
  WeakViewPtr<View> never;
  EXPECT_EQ(never.get(), nullptr);
  EXPECT_FALSE(never.expired()) << "a pointer never set has not lost anything";
  EXPECT_TRUE(never == nullptr);

  View root;
  View* first = root.add<View>();
  View* second = root.add<View>();
  WeakViewPtr<View> pointer(first);
  pointer.reset();
  EXPECT_EQ(pointer.get(), nullptr);
  EXPECT_FALSE(pointer.expired());

  pointer = first;
  first->removeFromSuperview();  // dropped at once
  EXPECT_TRUE(pointer.expired());
  pointer = second;  // a dead pointer takes a new view
  EXPECT_EQ(pointer.get(), second);
  EXPECT_FALSE(pointer.expired());
}

// Equality compares what each pointer yields now. Two pointers whose views have both died are
// therefore equal, since both are null.
TEST(WeakViewPtr, ComparesTheLivingObjects) {
  View root;
  View* a = root.add<View>();
  View* b = root.add<View>();
  WeakViewPtr<View> toA(a), alsoToA(a), toB(b);
  EXPECT_TRUE(toA == alsoToA);
  EXPECT_FALSE(toA == toB);
  EXPECT_TRUE(toA == a);
  EXPECT_FALSE(toA == b);
  EXPECT_FALSE(toA == nullptr);

  a->removeFromSuperview();
  b->removeFromSuperview();
  // Both gone: neither names anything any more.
  EXPECT_TRUE(toA == nullptr);
  EXPECT_TRUE(toA == toB);
  EXPECT_FALSE(toA == a) << "a dead pointer never equals the address its view had";
}

}  // namespace
}  // namespace kavro

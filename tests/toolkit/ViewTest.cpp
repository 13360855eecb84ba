/*
 * Tests the view tree: which view a touch point reaches, search by tag, conversion of points
 * between coordinate spaces through bounds offsets and rotation, and the ownership and order of
 * subviews. It also tests how controls take a name from their action and how a button picks its
 * look for each state. Most tests build a small tree with add<T>, which returns a raw pointer
 * while the parent keeps the view; removeFromSuperview hands ownership back as a unique_ptr.
 */
#include "toolkit/View.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "toolkit/Button.h"
#include "toolkit/Label.h"
#include "toolkit/ScrollView.h"

namespace kavro {
namespace {

// A small scene: a root with two overlapping children; the later one is in front.
struct Scene {
  View root{Rect(0, 0, 320, 568)};
  View* back = root.add<View>(Rect(0, 0, 200, 200));
  View* front = root.add<View>(Rect(100, 100, 200, 200));
  // Child rects are in their parent's coordinates, so inner covers (110,110) to (160,160) in root
  // coordinates, where it overlaps both back and front.
  View* inner = front->add<View>(Rect(10, 10, 50, 50));
};

TEST(View, HitTestingSkipsWhatCannotBeTouchedAndPrefersTheFront) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> change;
    Point at;
    std::function<View*(Scene&)> expected;
  };
  // The two alpha cases put the cut-off between 0.009 and 0.01. Turning off interaction on front
  // also removes its subviews, since (115,115) on inner goes to back. Moving inner to (-90,-90)
  // puts it at (10,10) to (60,60) in root coordinates: inside back but outside front, so front's
  // bounds end the search before inner is reached.
  const std::vector<Case> cases = {
      {"front wins where children overlap",
       [](Scene&) {},
       {180, 180},
       [](Scene& s) { return s.front; }},
      {"deepest view wins", [](Scene&) {}, {115, 115}, [](Scene& s) { return s.inner; }},
      {"only the back child here", [](Scene&) {}, {50, 50}, [](Scene& s) { return s.back; }},
      {"outside every child: the root", [](Scene&) {}, {10, 400}, [](Scene& s) { return &s.root; }},
      {"hidden front",
       [](Scene& s) { s.front->setHidden(true); },
       {180, 180},
       [](Scene& s) { return s.back; }},
      {"nearly transparent front",
       [](Scene& s) { s.front->setAlpha(0.009); },
       {180, 180},
       [](Scene& s) { return s.back; }},
      {"faint but visible front",
       [](Scene& s) { s.front->setAlpha(0.01); },
       {180, 180},
       [](Scene& s) { return s.front; }},
      {"front without interaction, with its subviews",
       [](Scene& s) { s.front->setUserInteractionEnabled(false); },
       {115, 115},
       [](Scene& s) { return s.back; }},
      {"a subview outside its parent's bounds is not hit",
       [](Scene& s) { s.inner->setFrame(Rect(-90, -90, 50, 50)); },
       {15, 15},
       [](Scene& s) { return s.back; }},
      {"scrolled content: offset moves the subviews",
       [](Scene& s) {
         // A bounds origin of (0,10) moves front's content up 10, so inner covers (110,100) to
         // (160,150) in root coordinates. Without the offset, (115,105) would land on front just
         // above inner.
         s.front->setBoundsOrigin({0, 10});
       },
       {115, 105},
       [](Scene& s) { return s.inner; }},
  };
  for (const auto& c : cases) {
    // A fresh scene for each case, so no change carries into the next case.
    Scene scene;
    c.change(scene);
    EXPECT_EQ(scene.root.hitTest(c.at), c.expected(scene)) << c.name;
  }
}

TEST(View, LabelsAndImagesLetTapsThroughToTheViewBeneath) {
  View root(Rect(0, 0, 320, 100));
  View* row = root.add<View>(Rect(0, 0, 320, 44));
  row->add<Label>(Rect(10, 0, 200, 44));
  // The point lies on the label, yet the row comes back: the label does not take the touch itself.
  EXPECT_EQ(root.hitTest({20, 20}), row);
}

// The search checks a view before its subviews and finishes each subtree before the next sibling.
// It returns nullptr when no view has the tag.
TEST(View, ViewWithTagSearchesDepthFirstSelfFirst) {
  View root(Rect(0, 0, 100, 100));
  root.setTag(7);
  View* a = root.add<View>();
  View* aChild = a->add<View>();
  View* b = root.add<View>();
  aChild->setTag(3);
  b->setTag(3);
  EXPECT_EQ(root.viewWithTag(7), &root);
  EXPECT_EQ(root.viewWithTag(3), aChild);  // depth first: a's subtree before b
  EXPECT_EQ(b->viewWithTag(3), b);
  EXPECT_EQ(root.viewWithTag(99), nullptr);
}

TEST(View, ConvertsPointsThroughOffsetsAndRotation) {
  View root(Rect(0, 0, 320, 568));
  View* box = root.add<View>(Rect(100, 200, 40, 20));
  View* dot = box->add<View>(Rect(5, 5, 10, 10));
  // dot's origin (5,5) plus box's origin (100,200). A null target gives the same point as root,
  // because root sits at the origin.
  EXPECT_EQ(dot->convertPointTo({0, 0}, nullptr), (Point{105, 205}));
  EXPECT_EQ(root.convertPointTo({105, 205}, dot), (Point{0, 0}));
  box->setBoundsOrigin({0, 5});
  // A bounds origin of (0,5) on box moves its content up 5, so the same point lands at y 200.
  EXPECT_EQ(dot->convertPointTo({0, 0}, &root), (Point{105, 200}));

  // A quarter turn about the centre (120, 210): the box's top left corner goes to the
  // right of the centre.
  box->setBoundsOrigin({0, 0});
  box->setRotation(std::numbers::pi / 2);
  // Corner (0,0) lies (-20,-10) from the centre. With y pointing down, a quarter turn maps (x,y)
  // to (-y,x), which gives (10,-20) and so (130,190).
  Point corner = box->convertPointTo({0, 0}, nullptr);
  EXPECT_NEAR(corner.x, 130, 1e-9);
  EXPECT_NEAR(corner.y, 190, 1e-9);
  // convertPointFrom undoes the rotation and brings the point back to (0,0).
  Point back = box->convertPointFrom(corner, nullptr);
  EXPECT_NEAR(back.x, 0, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST(View, SubviewsAreOwnedOrderedAndMovable) {
  View root;
  View* a = root.add<View>();
  View* b = root.add<View>();
  View* c = root.add<View>();
  // The order starts as a, b, c, with the last in front. Bringing a forward gives b, c, a; sending
  // c back then gives c, b, a.
  root.bringSubviewToFront(a);
  EXPECT_EQ(root.subviews().back().get(), a);
  root.sendSubviewToBack(c);
  EXPECT_EQ(root.subviews().front().get(), c);
  // Removing b gives its ownership to the caller and clears its superview. Adding b under another
  // child makes it a descendant of root again.
  std::unique_ptr<View> taken = b->removeFromSuperview();
  EXPECT_EQ(taken.get(), b);
  EXPECT_EQ(b->superview(), nullptr);
  EXPECT_EQ(root.subviews().size(), 2u);
  View* other = root.add<View>();
  other->addSubview(std::move(taken));
  EXPECT_TRUE(b->isDescendantOf(&root));
}

TEST(Control, NamesComeFromActions) {
  // A trailing "Clicked:" is removed from the action. An action without it loses only the colon.
  EXPECT_EQ(Control::nameForAction("popUpConfirmButtonClicked:"), "popUpConfirmButton");
  EXPECT_EQ(Control::nameForAction("questionTabButtonClicked:"), "questionTabButton");
  EXPECT_EQ(Control::nameForAction("backButtonClicked:"), "backButton");
  EXPECT_EQ(Control::nameForAction("clickRefresh:"), "clickRefresh");
  EXPECT_EQ(Control::nameForAction("tapDev:"), "tapDev");
  Button named;
  named.setName("sendButton");
  named.setAction("clickSendButton:", [] {});
  EXPECT_EQ(named.name(), "sendButton");  // a property name wins
}

TEST(Button, StatesFallBackToNormal) {
  Button button;
  button.setTitle("登入");
  button.setBackgroundImage("imgInput");
  button.setBackgroundImage("imgInputG", ControlState::Disabled);
  button.setTitleColor(Color::gray(0.5), ControlState::Disabled);
  // While enabled, the normal image applies. Once disabled, the disabled image and title colour
  // apply, and the title, set only for normal, falls back to the normal one.
  EXPECT_EQ(button.currentBackgroundImage(), "imgInput");
  button.setEnabled(false);
  EXPECT_EQ(button.currentBackgroundImage(), "imgInputG");
  EXPECT_EQ(button.currentTitle(), "登入");
  EXPECT_EQ(button.currentTitleColor(), Color::gray(0.5));
  int taps = 0;
  button.on_tap = [&] { ++taps; };
  button.sendTap();
  EXPECT_EQ(taps, 0);  // disabled
  button.setEnabled(true);
  button.sendTap();
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace kavro

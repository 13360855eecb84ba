/*
 * Tests DragDownReloadViewController, a screen base that shows a band above its list while the
 * list is pulled down past its top, and calls reloadAllContents once after a release far enough
 * down. The band's look depends only on the current pull distance. It holds a disc that grows, a
 * figure, an icon that turns with the pull, and a run of five out of 300 small dots flying from
 * the band's corners into the disc. PullWorkspace puts a PullScreen on top of a navigation stack
 * and drives it either by setting content offsets or by sending finger events and advancing the
 * loop; BandState reads what the band shows. Other tests cover a second scrolling view on the
 * screen, a table as the list, how the band is built and stacked, and a screen closed before its
 * delayed reload.
 */
#include "ui/DragDownReloadViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/NavViewController.h"
#include "support/MemoryKeyValueFile.h"
#include "support/ScriptedHttpClient.h"
#include "support/ToolkitFixture.h"
#include "toolkit/TableView.h"
#include "toolkit/TableViewCell.h"
#include "toolkit/TextView.h"

namespace kavro {

// googletest finds these PrintTo overloads through the types' namespace, so failed comparisons
// print rects, points and colours in readable form. Colour channels are printed on a 0 to 255
// scale.
static void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << "}";
}
static void PrintTo(const Point& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ")";
}
static void PrintTo(const Color& c, std::ostream* os) {
  *os << "rgba(" << c.red * 255 << ", " << c.green * 255 << ", " << c.blue * 255 << ", " << c.alpha
      << ")";
}

namespace {

using namespace std::chrono_literals;

// The band's top edge, in the screen view's coordinates, is this height in every test, including
// the screen without a tab strip.
constexpr double kListTop = TevoTabViewController::kHeaderHeight;

// A list screen: an empty list with tag 0 and, over part of it, a text view with tag 7
// whose delegate is the screen too, as the live question screen's essay boxes are.
class PullScreen : public DragDownReloadViewController, public TextViewDelegate {
 public:
  // reloads_ is shared with the workspace, so the count can still be read after the screen is
  // destroyed.
  PullScreen(const ScreenContext& context, std::shared_ptr<int> reloads)
      : DragDownReloadViewController(context, TabScreenKind::Attendance),
        reloads_(std::move(reloads)) {}

  void viewDidLoad() override {
    DragDownReloadViewController::viewDidLoad();
    // setReloadList makes this list the view whose scrolling drives the band.
    list = view()->add<ScrollView>(contentFrame());
    list->setDelegate(this);
    setReloadList(*list);
    note = view()->add<TextView>(Rect(20, 400, 280, 100));
    note->setTag(7);
    // The screen is the delegate of a second scrolling view as well. A later test checks that only
    // the list moves the band.
    note->setTextDelegate(this);
    // Bouncing lets the note be pulled down past its top even when its content fits.
    note->setAlwaysBounceVertical(true);
  }

  void reloadAllContents() override { ++*reloads_; }

  // Checks, at every release, that the base leaves the resting offset alone.
  void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point* target) override {
    const Point before = *target;
    DragDownReloadViewController::scrollViewWillEndDragging(scrollView, velocity, target);
    ++releases;
    if (*target != before) ++targetsChanged;
  }

  ScrollView* list = nullptr;
  TextView* note = nullptr;
  int releases = 0;
  int targetsChanged = 0;

 private:
  std::shared_ptr<int> reloads_;
};

// What the band shows: which pieces are visible and where.
struct BandState {
  // bandFrame is read only when the band is visible. Each optional is empty when its piece is
  // hidden.
  bool band = false;
  Rect bandFrame;
  std::optional<Rect> figure;
  std::optional<Rect> disc;
  std::optional<Rect> icon;
  std::map<std::size_t, Rect> dots;  // the visible ones
  // Defaulted equality lets two whole snapshots be compared in one check.
  friend bool operator==(const BandState&, const BandState&) = default;
};

struct PullWorkspace : test::ToolkitFixture {
  static constexpr Point kFinger{160, 150};

  // Members are built in declaration order, and context needs the store, the HTTP client and the
  // loop to exist before it.
  test::MemoryKeyValueFile file;
  SessionStore store{file};
  test::ScriptedHttpClient http{loop};
  ScreenContext context{app, store, http, loop};
  std::shared_ptr<int> reloads = std::make_shared<int>(0);
  std::shared_ptr<PullScreen> pull = std::make_shared<PullScreen>(context, reloads);
  // The pull screen goes third on the stack, above A and B, so it is the visible screen.
  std::shared_ptr<NavViewController> nav = std::make_shared<NavViewController>(app, screen("A"));

  PullWorkspace() {
    nav->pushViewController(screen("B"), Animated::No);
    nav->pushViewController(pull, Animated::No);
    app.setRootViewController(nav);
  }

  View& band() const { return *pull->reloadBackgroundView(); }
  // A pull of d points is a content offset of -d: setPull(30) sets y to -30.
  void setPull(double d) const { pull->list->setContentOffset({0, -d}); }

  BandState state() const {
    BandState s;
    s.band = !band().isHidden();
    if (s.band) s.bandFrame = band().frame();
    auto shown = [](const View* v) {
      return v->isHidden() ? std::nullopt : std::optional(v->frame());
    };
    s.figure = shown(pull->reloadManImageView());
    s.disc = shown(pull->reloadCircleImageView());
    s.icon = shown(pull->reloadIconImageView());
    const auto& dots = pull->circlesMutableArray();
    for (std::size_t i = 0; i < dots.size(); ++i) {
      if (!dots[i]->isHidden()) s.dots.emplace(i, dots[i]->frame());
    }
    return s;
  }

  // A finger on the list moving down by `d` points (up when negative) in steps of a few
  // points, 16 ms apart; it stays down.
  void dragBy(double d, Point from = kFinger) {
    app.touchBegan(from);
    // With d = 10 the finger moves to +4, +8 and then +10; with d = -11 it moves to -4, -8 and
    // -11. The finger always ends exactly at d, and 16 ms pass before each move.
    const double step = d < 0 ? -4 : 4;
    for (double moved = step; std::abs(moved) < std::abs(d); moved += step) {
      loop.advance(16ms);
      app.touchMoved({from.x, from.y + moved});
    }
    loop.advance(16ms);
    app.touchMoved({from.x, from.y + d});
  }
  // Lifts where dragBy left the finger, so callers pass the same d to both.
  void lift(double d, Point from = kFinger) { app.touchEnded({from.x, from.y + d}); }
};

// The visible dots must be one run of indexes; returns its first and last index.
std::optional<std::pair<std::size_t, std::size_t>> dotRun(const BandState& s) {
  // The map is ordered by index, so its first and last keys bound the run. For 10 to 14 there must
  // be 14 - 10 + 1 = 5 entries.
  if (s.dots.empty()) return std::nullopt;
  const std::size_t first = s.dots.begin()->first, last = s.dots.rbegin()->first;
  EXPECT_EQ(s.dots.size(), last - first + 1) << "visible dots are not one run";
  return std::pair{first, last};
}

TEST(DragDownReloadViewControllerTest, WhatShowsAtEachPullDistance) {
  using Run = std::pair<std::size_t, std::size_t>;
  struct Case {
    double d;
    std::optional<Rect> figure;
    std::optional<double> discRadius;
    std::optional<Point> iconCentre;
    std::optional<Run> dots;
  };
  // From the rows: dot runs start at (d - 10)/2 rounded up (40.5 gives 16, 81 gives 36), are five
  // long and stop at dot 299, so 608 shows only dot 299 and 609 shows none. The disc appears above
  // 10 with radius (d - 10)/2. The radius holds at 19 from 48 to 80, then grows half a point per
  // point. The figure appears above 40 and reaches 40 high at 80. The icon appears above 48. Past
  // 80 the figure moves down one point per point and the icon half a point.
  const Case cases[] = {
      {-20, {}, {}, {}, {}},
      {0, {}, {}, {}, {}},
      {10, {}, {}, {}, Run{0, 4}},
      {10.5, {}, 0.25, {}, Run{1, 5}},
      {30, {}, 10, {}, Run{10, 14}},
      {40.5, Rect(132, 41, 56, 0.5), 15.25, {}, Run{16, 20}},
      {48, Rect(132, 41, 56, 8), 19, {}, Run{19, 23}},
      {48.5, Rect(132, 41, 56, 8.5), 19, Point{160, 25}, Run{20, 24}},
      {60, Rect(132, 41, 56, 20), 19, Point{160, 25}, Run{25, 29}},
      {80, Rect(132, 41, 56, 40), 19, Point{160, 25}, Run{35, 39}},
      {81, Rect(132, 42, 56, 40), 19.5, Point{160, 25.5}, Run{36, 40}},
      {608, Rect(132, 569, 56, 40), 283, Point{160, 289}, Run{299, 299}},
      {609, Rect(132, 570, 56, 40), 283.5, Point{160, 289.5}, {}},
  };
  PullWorkspace w;
  // Each distance is reached from the one before and from a fresh start: the band
  // keeps nothing between events.
  for (bool fromZero : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("d = " + std::to_string(c.d) + (fromZero ? " from 0" : ""));
      if (fromZero) w.setPull(0);
      w.setPull(c.d);
      const BandState s = w.state();

      EXPECT_EQ(s.band, c.d > 0);
      if (s.band) {
        EXPECT_EQ(s.bandFrame, Rect(0, kListTop, 320, c.d));
      }
      EXPECT_EQ(s.figure, c.figure);
      const ImageView* disc = w.pull->reloadCircleImageView();
      if (c.discRadius) {
        const double r = *c.discRadius;
        // In band coordinates the disc's top is 6 and its centre x is 160, so radius 19 puts its
        // centre at (160,25). Its corner radius equals its radius, which draws it as a circle.
        EXPECT_EQ(s.disc, Rect(160 - r, 6, 2 * r, 2 * r));
        EXPECT_EQ(disc->cornerRadius(), r);
      } else {
        EXPECT_FALSE(s.disc.has_value());
      }
      const ImageView* icon = w.pull->reloadIconImageView();
      if (c.iconCentre) {
        ASSERT_TRUE(s.icon.has_value());
        EXPECT_EQ(s.icon->center(), *c.iconCentre);
        EXPECT_EQ(s.icon->size, (Size{20, 20}));
        // The icon's rotation is d/5, so a pull of 60 gives 12.
        EXPECT_DOUBLE_EQ(icon->rotation(), c.d / 5);
      } else {
        EXPECT_FALSE(s.icon.has_value());
      }
      EXPECT_EQ(dotRun(s), c.dots);
    }
  }
}

TEST(DragDownReloadViewControllerTest, ADotFliesFromItsCornerIntoTheDisc) {
  // At d = 60 the disc's centre is (160, 25) and dots 25 to 29 are in flight, each
  // starting from the corner its index names.
  struct Case {
    std::size_t index;
    Point origin;
  };
  // The starting corner follows the index modulo 4: 0 top left, 1 bottom right, 2 bottom left, 3
  // top right. The frame origin moves in a straight line from the corner to the disc centre. For
  // example, dot 26 at 8 of 10 is at (160 × 0.8, 60 - 35 × 0.8) = (128, 32).
  const Case cases[] = {
      {25, {160, 25}},  // bottom right (320, 60), at the end of its flight
      {26, {128, 32}},  // bottom left (0, 60), 8 of 10 points into its flight
      {27, {224, 15}},  // top right (320, 0), 6 of 10
      {28, {64, 10}},   // top left (0, 0), 4 of 10
      {29, {288, 53}},  // bottom right (320, 60), 2 of 10
  };
  PullWorkspace w;
  w.setPull(60);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const ImageView* dot = w.pull->circlesMutableArray()[c.index];
    EXPECT_FALSE(dot->isHidden());
    EXPECT_NEAR(dot->frame().x(), c.origin.x, 1e-9);
    EXPECT_NEAR(dot->frame().y(), c.origin.y, 1e-9);
    // Dots 20 to 39 have a side of 8.
    EXPECT_EQ(dot->frame().size, (Size{8, 8}));
  }
}

TEST(DragDownReloadViewControllerTest, ReleasingPastFortyEightPointsReloadsOnceAfterTheFlash) {
  struct Case {
    double pull;
    int reloads;
  };
  // The cut-off is 48: a pull of 48 does not reload and 48.5 does. A push up of 40 shows no band.
  const Case cases[] = {{-40, 0}, {30, 0}, {48, 0}, {48.5, 1}, {60, 1}, {300, 1}};
  const Color flash = Color::rgb255(23, 98, 173, 0.6);
  for (const Case& c : cases) {
    SCOPED_TRACE("pulled " + std::to_string(c.pull));
    // A fresh workspace for each case, so the counts start at zero.
    PullWorkspace w;
    w.dragBy(c.pull);
    ASSERT_EQ(w.pull->list->contentOffset().y, -c.pull) << "the finger moves the list";
    EXPECT_EQ(!w.band().isHidden(), c.pull > 0);
    // The icon is visible before release exactly when the release will reload, because both start
    // above 48.
    EXPECT_EQ(!w.pull->reloadIconImageView()->isHidden(), c.reloads == 1);

    w.lift(c.pull);
    EXPECT_EQ(w.pull->releases, 1);
    // The base leaves the resting target alone, and the list still returns to 0, as checked below.
    EXPECT_EQ(w.pull->targetsChanged, 0);
    EXPECT_EQ(*w.reloads, 0);
    // While the reload waits, the band shows the flash tint; the reload runs 100 ms after the
    // release.
    EXPECT_EQ(w.band().backgroundColor(), c.reloads ? flash : Color::white());

    w.loop.advance(99ms);
    EXPECT_EQ(*w.reloads, 0);
    // At exactly 100 ms the reload runs and the band turns white again.
    w.loop.advance(1ms);
    EXPECT_EQ(*w.reloads, c.reloads);
    EXPECT_EQ(w.band().backgroundColor(), Color::white());

    // Two more seconds bring no second reload.
    w.loop.advance(2s);
    EXPECT_EQ(*w.reloads, c.reloads);
    // The list sprang back to its top and the band followed it.
    EXPECT_EQ(w.pull->list->contentOffset().y, 0);
    EXPECT_TRUE(w.band().isHidden());
  }
}

TEST(DragDownReloadViewControllerTest, AnotherScrollingViewOfTheScreenChangesNothing) {
  PullWorkspace w;
  w.setPull(30);
  const BandState before = w.state();
  ASSERT_TRUE(before.band);

  // A finger pulls the tag-7 text view down 60 points and lets go.
  const Point onNote{160, 450};
  // The note is in front of the list at this point, so the drag scrolls the note.
  ASSERT_EQ(w.app.window().hitTest(onNote), w.pull->note);
  w.dragBy(60, onNote);
  ASSERT_EQ(w.pull->note->contentOffset().y, -60);
  // The note scrolled by 60, but the band still shows the list's 30-point state.
  EXPECT_EQ(w.state(), before);
  w.lift(60, onNote);
  // Setting the note's offset directly changes nothing either.
  w.pull->note->setContentOffset({0, -200});
  w.loop.advance(2s);
  EXPECT_EQ(w.state(), before);
  EXPECT_EQ(*w.reloads, 0);
}

TEST(DragDownReloadViewControllerTest, PushingBackUpHidesThePiecesInReverseOrder) {
  PullWorkspace w;
  // The finger first pushes up (the drag starts 11 points up), pulls down to 100 in
  // half-point moves and goes back up without lifting.
  const Point start = PullWorkspace::kFinger;
  // Moves are sent without advancing the loop, so each half-point step changes the offset at once.
  w.app.touchBegan(start);
  std::vector<double> path;
  // The path runs from -11 to 100 and back in half-point steps. 100 appears twice, as the end of
  // one leg and the start of the other.
  for (double d = -11; d <= 100; d += 0.5) path.push_back(d);
  for (double d = 100; d >= -11; d -= 0.5) path.push_back(d);

  std::vector<std::string> shown, hidden;
  std::map<double, BandState> onTheWayDown;
  BandState last = w.state();
  bool down = true;
  for (double d : path) {
    // From the first 100 on, each state is compared with the one recorded for the same d on the
    // way down, which shows the pieces have no hysteresis.
    if (d == 100) down = false;
    w.app.touchMoved({start.x, start.y + d});
    ASSERT_EQ(w.pull->list->contentOffset().y, -d);
    const BandState now = w.state();
    // Records each piece that appears or disappears between one position and the next.
    auto note = [&](const char* piece, bool was, bool is) {
      if (!was && is) shown.push_back(piece);
      if (was && !is) hidden.push_back(piece);
    };
    note("band", last.band, now.band);
    note("disc", last.disc.has_value(), now.disc.has_value());
    note("figure", last.figure.has_value(), now.figure.has_value());
    note("icon", last.icon.has_value(), now.icon.has_value());
    if (down) {
      onTheWayDown[d] = now;
    } else if (onTheWayDown.count(d)) {
      EXPECT_EQ(now, onTheWayDown[d]) << "different at d = " << d << " on the way up";
    }
    last = now;
  }
  // The pieces appear above 0, 10, 40 and 48, in that order, and disappear in reverse order on the
  // way back.
  EXPECT_EQ(shown, (std::vector<std::string>{"band", "disc", "figure", "icon"}));
  EXPECT_EQ(hidden, (std::vector<std::string>{"icon", "figure", "disc", "band"}));
  EXPECT_TRUE(last.dots.empty());
  // Released 11 points above the top, so there is no reload.
  w.lift(-11);
  w.loop.advance(1s);
  EXPECT_EQ(*w.reloads, 0);
}

TEST(DragDownReloadViewControllerTest, TheBandIsBuiltOnceInItsStackingOrder) {
  PullWorkspace w;
  View& band = w.band();
  const std::vector<ImageView*> dots = w.pull->circlesMutableArray();
  // Exactly 300 dots, matching the highest index the runs reach, 299.
  ASSERT_EQ(dots.size(), 300u);

  EXPECT_TRUE(band.isHidden());
  EXPECT_EQ(band.backgroundColor(), Color::white());
  const ImageView* shadow = w.pull->reloadBackgroundTopShadowImageView();
  const ImageView* man = w.pull->reloadManImageView();
  const ImageView* disc = w.pull->reloadCircleImageView();
  const ImageView* icon = w.pull->reloadIconImageView();
  EXPECT_EQ(shadow->frame(), Rect(0, 0, 320, 4));
  EXPECT_EQ(shadow->imageName(), "imgTopBgShadow2");
  EXPECT_EQ(man->imageName(), "imgReloadman");
  EXPECT_EQ(man->contentMode(), ContentMode::Top);
  EXPECT_TRUE(man->clipsToBounds());
  EXPECT_EQ(disc->backgroundColor(), Color::rgb255(23, 98, 173));
  EXPECT_TRUE(disc->clipsToBounds());
  EXPECT_EQ(icon->imageName(), "imgReloading");
  EXPECT_EQ(icon->frame().size, (Size{20, 20}));

  // Bottom to top: shadow, figure, disc, dots 0 to 299, icon.
  std::vector<const View*> expected{shadow, man, disc};
  expected.insert(expected.end(), dots.begin(), dots.end());
  expected.push_back(icon);
  std::vector<const View*> actual;
  for (const auto& child : band.subviews()) actual.push_back(child.get());
  EXPECT_EQ(actual, expected);

  // The sides step up at these indexes.
  const std::pair<std::size_t, double> sides[] = {
      {0, 2},   {9, 2},   {10, 4},  {19, 4},  {20, 8},   {39, 8},   {40, 12},
      {59, 12}, {60, 16}, {79, 16}, {80, 20}, {119, 20}, {120, 40}, {299, 40}};
  // Dot sides: 2 for 0 to 9, 4 for 10 to 19, 8 for 20 to 39, 12 for 40 to 59, 16 for 60 to 79, 20
  // for 80 to 119, and 40 for 120 to 299. The rows check both ends of each range.
  for (auto [index, side] : sides) {
    SCOPED_TRACE(index);
    const ImageView* dot = dots[index];
    EXPECT_EQ(dot->frame().size, (Size{side, side}));
    // A corner radius of half the side makes each dot round.
    EXPECT_EQ(dot->cornerRadius(), side / 2);
    EXPECT_EQ(dot->imageName(), "buttonBlue");
    EXPECT_EQ(dot->backgroundColor(), Color::white());
    EXPECT_TRUE(dot->clipsToBounds());
    EXPECT_TRUE(dot->isHidden());
  }

  // The band lies above the list and below the tab strip; a finger on it reaches the
  // list.
  View& root = *w.pull->view();
  // Returns subviews().size() when v is not a direct child, so the third check proves the band is
  // a direct child.
  auto indexOf = [&root](const View* v) {
    for (std::size_t i = 0; i < root.subviews().size(); ++i) {
      if (root.subviews()[i].get() == v) return i;
    }
    return root.subviews().size();
  };
  EXPECT_GT(indexOf(&band), indexOf(w.pull->list));
  EXPECT_LT(indexOf(&band), indexOf(w.pull->tabStripView()));
  EXPECT_LT(indexOf(&band), root.subviews().size());
  // The band is 200 high and in front of the list, yet a point inside it still reaches the list:
  // the band takes no touches.
  w.setPull(200);
  EXPECT_EQ(w.app.window().hitTest({160, kListTop + 100}), w.pull->list);

  // Pulls and releases create and destroy nothing.
  for (double d : {60.0, 300.0, 608.0}) {
    w.dragBy(d);
    w.lift(d);
    w.loop.advance(1s);
  }
  EXPECT_EQ(w.pull->circlesMutableArray(), dots);
  actual.clear();
  for (const auto& child : band.subviews()) actual.push_back(child.get());
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(*w.reloads, 3);
}

// The course list's shape: no tab strip, a table of rows as the list, the screen its
// data source and delegate.
class TableListScreen : public DragDownReloadViewController,
                        public TableViewDataSource,
                        public TableViewDelegate {
 public:
  explicit TableListScreen(const ScreenContext& context)
      : DragDownReloadViewController(context, TabScreenKind::CourseList) {}
  void viewDidLoad() override {
    DragDownReloadViewController::viewDidLoad();
    table = view()->add<TableView>(contentFrame());
    table->setDataSource(this);
    table->setDelegate(this);
    setReloadList(*table);
  }
  // A fixed three rows: even a short table drives the band.
  int numberOfRowsInSection(TableView&, int) override { return 3; }
  std::unique_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) override {
    return std::make_unique<TableViewCell>();
  }
  void reloadAllContents() override { ++reloads; }
  TableView* table = nullptr;
  int reloads = 0;
};

TEST(DragDownReloadViewControllerTest, ATableOfAFewRowsDrivesTheBandOfAScreenWithoutTabs) {
  PullWorkspace w;
  auto list = std::make_shared<TableListScreen>(w.context);
  // Pushing this screen makes it the top screen, so the window's touches go to it.
  w.nav->pushViewController(list, Animated::No);
  const Point finger{160, 300};
  ASSERT_TRUE(w.app.window().hitTest(finger)->isDescendantOf(list->table));

  w.dragBy(60, finger);
  const View* band = list->reloadBackgroundView();
  EXPECT_FALSE(band->isHidden());
  // The band has the same top and the same height-equals-pull rule as on the screen with tabs.
  EXPECT_EQ(band->frame(), Rect(0, kListTop, 320, 60));
  EXPECT_FALSE(list->reloadIconImageView()->isHidden());
  w.lift(60, finger);
  w.loop.advance(1s);
  EXPECT_EQ(list->reloads, 1);
  EXPECT_TRUE(band->isHidden());
}

TEST(DragDownReloadViewControllerTest, AScreenClosedDuringTheFlashIsNotReloaded) {
  PullWorkspace w;
  w.dragBy(60);
  // The release starts the 100 ms flash, and the reload is still waiting.
  w.lift(60);
  std::weak_ptr<PullScreen> gone = w.pull;
  w.nav->popViewController(Animated::No);
  // Popping the screen and dropping the last reference destroys it before the flash ends. The
  // counter survives because the workspace shares it.
  w.pull.reset();
  ASSERT_TRUE(gone.expired());
  w.loop.advance(1s);
  // The waiting reload does not run for the destroyed screen.
  EXPECT_EQ(*w.reloads, 0);
}

}  // namespace
}  // namespace kavro

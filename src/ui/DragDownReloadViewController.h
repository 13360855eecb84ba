#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "app/TevoTabViewController.h"
#include "toolkit/ImageView.h"
#include "toolkit/ScrollView.h"
#include "toolkit/WeakViewPtr.h"

namespace kavro {

// The base of every screen that shows one scrolling list and reloads when the list is
// pulled down past its top.
//
// While the finger pulls the list beyond its top, a band fills the gap that opens above
// the content: a figure drops in, a blue disc grows with a spinning reload icon inside,
// and 300 small dots fly from the band's corners into the disc. Letting go after pulling
// more than 48 points flashes the band for 0.1 s and then calls reloadAllContents once.
// The base decides only when a reload is asked for; what a reload does is the screen's.
//
// A subclass calls the base's viewDidLoad first from its own, which builds the band.
// It then adds its list to its root view, makes itself the list's delegate and hands the
// list to setReloadList. The list keeps tag 0: only the scrolling view with tag 0 drives
// the band; scroll events of any other scrolling view that reports to the screen (a text
// view with a nonzero tag) are ignored here. A subclass that handles scroll events of its
// own overrides the delegate operations and calls these first.
//
// Every scroll event recomputes every piece from the current pull distance; the band
// keeps no state between events. Its views are created once, when the view is loaded,
// and an update neither creates nor destroys anything.
class DragDownReloadViewController : public TevoTabViewController,
                                     public virtual ScrollViewDelegate {
 public:
  static constexpr std::size_t kDotCount = 300;
  // The width of the screen the band's layout was made for.
  static constexpr double kBandWidth = 320;
  // Letting go with the list pulled further than this asks for a reload.
  static constexpr double kReloadDistance = 48;
  static constexpr Color kAccentColor = Color::rgb255(23, 98, 173);
  static constexpr double kFlashOpacity = 0.6;

  using TevoTabViewController::TevoTabViewController;
  const char* className() const override { return "DragDownReloadViewController"; }

  // The side of dot `index`: 2 points for the first ten, growing to 40 from index 120.
  static double dotSide(std::size_t index);

  // Builds the band with its pieces and dots, hidden.
  void viewDidLoad() override;

  // Names the screen's list: a scrolling view in the root view's tree whose delegate is
  // the screen. The band is placed directly above the list (the header and the tab strip
  // stay above the band), and the list is made to bounce vertically so that a short or
  // empty list can be pulled too. Views added to the root view afterwards lie above the
  // band.
  void setReloadList(ScrollView& list);
  // The list named by setReloadList, while it exists.
  ScrollView* reloadList() const { return reloadList_.get(); }

  // Repositions the band and its pieces for the pull distance of the tag-0 list.
  void scrollViewDidScroll(ScrollView& scrollView) override;
  // When the finger lifts from the tag-0 list pulled further than 48 points: the flash,
  // then reloadAllContents. The resting offset is never changed.
  void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity,
                                 Point* targetContentOffset) override;

  // Places or hides one dot for pull distance `delta`: in flight while
  // triggerY < delta <= endY, on the straight line from its start point to the disc's
  // current centre; hidden otherwise. Its size is kept.
  void adjustCircle(ImageView& circle, double delta, double startX, double startY, double triggerY,
                    double endY) const;

  // Clears what the screen shows and fetches it again; called on the main loop 0.1 s
  // after a qualifying release. A screen that must not start a second fetch while one
  // is under way guards this itself.
  void reloadAllContents() override = 0;

  // The band and its pieces, built by viewDidLoad.
  View* reloadBackgroundView() const { return reloadBackgroundView_; }
  ImageView* reloadBackgroundTopShadowImageView() const { return topShadow_; }
  ImageView* reloadManImageView() const { return reloadMan_; }
  ImageView* reloadCircleImageView() const { return reloadCircle_; }
  ImageView* reloadIconImageView() const { return reloadIcon_; }
  // The dots, index 0 to 299, owned by the band.
  const std::vector<ImageView*>& circlesMutableArray() const { return circles_; }

 private:
  void placeBand();
  // The top of `list`'s frame in the root view's coordinates.
  double topOfList(const ScrollView& list) const;

  WeakViewPtr<ScrollView> reloadList_;
  View* reloadBackgroundView_ = nullptr;
  ImageView* topShadow_ = nullptr;
  ImageView* reloadMan_ = nullptr;
  ImageView* reloadCircle_ = nullptr;
  ImageView* reloadIcon_ = nullptr;
  std::vector<ImageView*> circles_;
};

}  // namespace kavro

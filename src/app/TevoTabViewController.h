#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "app/ScreenContext.h"
#include "service/Json.h"
#include "toolkit/Button.h"
#include "toolkit/Label.h"
#include "toolkit/ViewController.h"

namespace kavro {

// The five tabs of a course, left to right.
enum class CourseTab { Question, Attendance, History, Ask, Forum };

// What the course workspace knows about a tab: the label's key text, the value stored
// under `tevoNav` to ask the course list for it, and the transition by which the course
// list opens it.
struct CourseTabInfo {
  CourseTab tab;
  std::string_view label;
  std::string_view tevoNav;
  std::string_view segue;
};

// Which screen of the course workspace a TevoTabViewController is. The kind decides the
// screen's own tab and what its own tab button and its back button do; every rule lives
// in TevoTabViewController.cpp, one row per kind. The course list is a screen of this
// class too (through the pull-to-refresh base) but shows no tab strip and no back
// button, and has no rules of its own here.
enum class TabScreenKind {
  CourseList,
  LiveQuestions,
  Attendance,
  History,
  Ask,
  Forum,
  ArticleDetail,
  NewArticle,
  NewReply,
  HistoryChapter,
  HistoryQuestion,
};

// The base of every in-course screen: the five-tab strip at the bottom of the screen, a
// header with the back button, and the tab-switch and back rules of the workspace.
//
// A tab switch never stacks tab screens. The screen stores the wanted tab under
// `tevoNav`, flushes the session store and goes back to position 1 of the navigation
// stack (the course list) without animation; the course list, on appearing, reads
// `tevoNav` and opens that tab (the navigation stack queues that push behind the pop).
// The back button of a tab screen stores the empty text, so the course list stays shown.
//
// A subclass names its kind at construction and calls the base's viewDidLoad first from
// its own. It overrides reloadAllContents when its own tab or back button reloads, and
// peerEvaluationInProgress when a peer evaluation changes what its back button does (the
// live question and history question screens).
class TevoTabViewController : public ViewController {
 public:
  // Positions of the navigation stack.
  static constexpr std::size_t kCourseListPosition = 1;
  static constexpr std::size_t kTabScreenPosition = 2;
  // The header (status bar and bar with the back button) and the tab strip.
  static constexpr double kHeaderHeight = 64;
  static constexpr double kTabStripHeight = 49;
  static constexpr Color kHeaderColor = Color::rgb255(23, 98, 173);
  static constexpr Color kTabStripColor = Color::rgb255(38, 38, 38);
  static constexpr Color kSelectedTabColor = Color::rgb255(23, 98, 173);

  TevoTabViewController(const ScreenContext& context, TabScreenKind kind);
  const char* className() const override { return "TevoTabViewController"; }

  // The five tabs, left to right.
  static const std::array<CourseTabInfo, 5>& tabs();
  static const CourseTabInfo& tabInfo(CourseTab tab);
  // The tab a `tevoNav` value asks for; nothing for the empty text or an unknown value.
  static std::optional<CourseTab> tabForTevoNav(std::string_view value);

  TabScreenKind kind() const { return kind_; }

  // The course the screen shows, handed over by the course list before the screen is
  // pushed: its name for every tab screen, its id for the live question screen (the
  // others read the id the live question screen stored).
  const std::string& courseName() const { return courseName_; }
  void setCourseName(std::string name) { courseName_ = std::move(name); }
  const Json& courseID() const { return courseID_; }
  void setCourseID(Json id) { courseID_ = std::move(id); }
  // The tab the screen belongs to; nothing for the course list.
  std::optional<CourseTab> ownTab() const;
  const ScreenContext& context() const { return context_; }
  SessionStore& sessionStore() const { return context_.sessionStore; }

  // Builds the header and the tab strip of an in-course screen and sets the labels.
  void viewDidLoad() override;

  // Sets the five labels to the shown texts of the tabs' key texts.
  void languageFor5Tabs();

  // Stores `value` under `tevoNav` and writes the session store through: the tab the
  // course list opens when it next appears ("" for none).
  void storeTevoNav(std::string_view value);

  // The frame left for the screen's own content, between the header and the tab strip
  // (down to the bottom of the screen on the course list).
  Rect contentFrame() const;

  // Built by viewDidLoad; nullptr on the course list or before the view is loaded.
  View* headerView() const { return headerView_; }
  View* tabStripView() const { return tabStripView_; }
  Button* backButton() const { return backButton_; }
  Button* tabButton(CourseTab tab) const { return tabButtons_[static_cast<std::size_t>(tab)]; }
  Label* tab1Label() const { return tabLabels_[0]; }
  Label* tab2Label() const { return tabLabels_[1]; }
  Label* tab3Label() const { return tabLabels_[2]; }
  Label* tab4Label() const { return tabLabels_[3]; }
  Label* tab5Label() const { return tabLabels_[4]; }

  // The actions of the tab buttons and the back button. A subclass that must do more
  // (cancel downloads before leaving) overrides one and calls the base last: each may
  // take the screen off the navigation stack, after which it must not be touched.
  virtual void questionTabButtonClicked() { tabButtonClicked(CourseTab::Question); }
  virtual void attendanceTabButtonClicked() { tabButtonClicked(CourseTab::Attendance); }
  virtual void historyTabButtonClicked() { tabButtonClicked(CourseTab::History); }
  virtual void askTabButtonClicked() { tabButtonClicked(CourseTab::Ask); }
  virtual void forumTabButtonClicked() { tabButtonClicked(CourseTab::Forum); }
  virtual void backButtonClicked();

  // Clears what the screen shows and fetches it again. The own tab button of a tab
  // screen calls it, and so does the back button of a screen whose peer evaluation is
  // in progress. The default does nothing.
  virtual void reloadAllContents() {}

 protected:
  // Whether a peer's answer or the own evaluation result is shown; the back button of
  // the live question and history question screens then reloads instead of leaving.
  virtual bool peerEvaluationInProgress() const { return false; }

 private:
  void tabButtonClicked(CourseTab tab);
  void buildHeader();
  void buildTabStrip();

  ScreenContext context_;
  TabScreenKind kind_;
  std::string courseName_;
  Json courseID_;
  View* headerView_ = nullptr;
  View* tabStripView_ = nullptr;
  Button* backButton_ = nullptr;
  std::array<Button*, 5> tabButtons_{};
  std::array<Label*, 5> tabLabels_{};
};

}  // namespace kavro

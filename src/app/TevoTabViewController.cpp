/*
 * Implements the shared in-course screen. It builds a header with a back button and a five-button
 * tab strip, and routes every button through a table of rules, one per screen kind.
 * tabButtonClicked and backButtonClicked look up the screen's row with ruleFor, and takeStep turns
 * the row's Step into a reload or a pop of the navigation stack. Switching to a different tab
 * stores its tevoNav value through storeTevoNav and then pops to the course list. kTabs,
 * kTabActions and kTabLabelNames are parallel arrays in CourseTab order.
 */
#include "app/TevoTabViewController.h"

#include <string>

#include "app/SessionKeys.h"
#include "platform/Localizer.h"
#include "toolkit/NavigationController.h"
#include "toolkit/Window.h"

namespace kavro {

namespace {

// What a button of an in-course screen does, apart from the common tab-switch rule.
enum class Step {
  Reload,           // reloadAllContents
  BackOne,          // go back one screen without animation
  BackOneAnimated,  // go back one screen with animation
  BackToTabScreen,  // go back to position 2 (the tab screen) without animation
  LeaveCourse,      // the back rule of a tab screen: "" under tevoNav, then to position 1
};

// One row per screen of the course workspace: its own tab, what that tab's button does,
// what the back button does, and whether the back button reloads instead while a peer
// evaluation is in progress.
struct ScreenRule {
  TabScreenKind kind;
  CourseTab ownTab;
  Step ownTabStep;
  Step backStep;
  bool backReloadsDuringPeerEvaluation;
};

// Every kind except CourseList has exactly one row. For example, HistoryQuestion's History button
// pops to the tab screen, and its back button pops one screen animated unless a peer evaluation is
// in progress.
constexpr ScreenRule kScreenRules[] = {
    {TabScreenKind::LiveQuestions, CourseTab::Question, Step::Reload, Step::LeaveCourse, true},
    {TabScreenKind::Attendance, CourseTab::Attendance, Step::Reload, Step::LeaveCourse, false},
    {TabScreenKind::History, CourseTab::History, Step::Reload, Step::LeaveCourse, false},
    {TabScreenKind::Ask, CourseTab::Ask, Step::Reload, Step::LeaveCourse, false},
    {TabScreenKind::Forum, CourseTab::Forum, Step::Reload, Step::LeaveCourse, false},
    {TabScreenKind::ArticleDetail, CourseTab::Forum, Step::BackOne, Step::BackOneAnimated, false},
    {TabScreenKind::NewArticle, CourseTab::Forum, Step::BackOne, Step::BackOneAnimated, false},
    {TabScreenKind::NewReply, CourseTab::Forum, Step::BackOne, Step::BackOneAnimated, false},
    {TabScreenKind::HistoryChapter, CourseTab::History, Step::BackOneAnimated,
     Step::BackOneAnimated, false},
    {TabScreenKind::HistoryQuestion, CourseTab::History, Step::BackToTabScreen,
     Step::BackOneAnimated, true},
};

// A linear search over the rows. Finding no row makes both button handlers do nothing.
const ScreenRule* ruleFor(TabScreenKind kind) {
  for (const ScreenRule& rule : kScreenRules) {
    if (rule.kind == kind) return &rule;
  }
  return nullptr;  // the course list
}

// The order must match the CourseTab enumerators, because tabInfo indexes this array by the enum
// value. label is the key text handed to tr.
constexpr std::array<CourseTabInfo, 5> kTabs{{
    {CourseTab::Question, "問題", "question", "ShowClickerListNoAnimation"},
    {CourseTab::Attendance, "簽到", "attendance", "ShowAttendance"},
    {CourseTab::History, "歷史紀錄", "history", "ShowHistory"},
    {CourseTab::Ask, "學生回饋", "ask", "ShowAsk"},
    {CourseTab::Forum, "公告討論", "forum", "ShowForum"},
}};

// Indexed in the same order as kTabs. buildTabStrip pairs each name with the handler for the tab
// at that index.
constexpr std::string_view kTabActions[] = {
    "questionTabButtonClicked:", "attendanceTabButtonClicked:", "historyTabButtonClicked:",
    "askTabButtonClicked:",      "forumTabButtonClicked:",
};

constexpr const char* kTabLabelNames[] = {"tab1Label", "tab2Label", "tab3Label", "tab4Label",
                                          "tab5Label"};

// Carries out `step` for `screen`. Going back may release the screen: nothing touches it
// afterwards.
void takeStep(TevoTabViewController& screen, Step step) {
  if (step == Step::Reload) {
    screen.reloadAllContents();
    return;
  }
  // "" is stored before popping, even without a navigation controller. tabForTevoNav gives nothing
  // for it, so the course list stays shown.
  if (step == Step::LeaveCourse) screen.storeTevoNav("");
  NavigationController* nav = screen.navigationController();
  if (!nav) return;
  switch (step) {
    case Step::BackOne:
      nav->popViewController(Animated::No);
      break;
    case Step::BackOneAnimated:
      nav->popViewController(Animated::Yes);
      break;
    case Step::BackToTabScreen:
      nav->popToIndex(TevoTabViewController::kTabScreenPosition, Animated::No);
      break;
    case Step::LeaveCourse:
      nav->popToIndex(TevoTabViewController::kCourseListPosition, Animated::Yes);
      break;
    // Reload has already returned above. This case only makes the switch cover every enumerator.
    case Step::Reload:
      break;
  }
}

}  // namespace

// The context is copied into context_, so the screen does not depend on the caller's object.
TevoTabViewController::TevoTabViewController(const ScreenContext& context, TabScreenKind kind)
    : ViewController(context.application), context_(context), kind_(kind) {}

const std::array<CourseTabInfo, 5>& TevoTabViewController::tabs() {
  return kTabs;
}

const CourseTabInfo& TevoTabViewController::tabInfo(CourseTab tab) {
  return kTabs[static_cast<std::size_t>(tab)];
}

std::optional<CourseTab> TevoTabViewController::tabForTevoNav(std::string_view value) {
  for (const CourseTabInfo& info : kTabs) {
    if (info.tevoNav == value) return info.tab;
  }
  return std::nullopt;
}

std::optional<CourseTab> TevoTabViewController::ownTab() const {
  const ScreenRule* rule = ruleFor(kind_);
  if (!rule) return std::nullopt;
  return rule->ownTab;
}

void TevoTabViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  // The course list gets no header or strip, so its pointers stay nullptr and contentFrame reaches
  // the bottom of the screen.
  if (kind_ == TabScreenKind::CourseList) return;
  buildHeader();
  buildTabStrip();
  languageFor5Tabs();
}

void TevoTabViewController::buildHeader() {
  // The full-width header at the top is 64 points high, including the 20-point status bar.
  auto header = std::make_unique<View>(Rect(0, 0, Window::kScreenSize.width, kHeaderHeight));
  header->setName("headerView");
  header->setBackgroundColor(kHeaderColor);
  headerView_ = view()->addSubview(std::move(header));

  // The bar below the 20-point status bar; the back button sits at its left end.
  backButton_ = headerView_->add<Button>(Rect(0, 20, 60, kHeaderHeight - 20));
  backButton_->setTitle(tr("返回"));
  backButton_->setTitleColor(Color::white());
  backButton_->setAction("backButtonClicked:", [this] { backButtonClicked(); });
}

void TevoTabViewController::buildTabStrip() {
  const double width = Window::kScreenSize.width;
  auto strip = std::make_unique<View>(
      Rect(0, Window::kScreenSize.height - kTabStripHeight, width, kTabStripHeight));
  strip->setName("tabStripView");
  strip->setBackgroundColor(kTabStripColor);
  tabStripView_ = view()->addSubview(std::move(strip));

  // The five buttons share the width equally; a 320-point-wide screen would give 64 points each.
  const double tabWidth = width / static_cast<double>(kTabs.size());
  const std::optional<CourseTab> own = ownTab();
  for (std::size_t i = 0; i < kTabs.size(); ++i) {
    const CourseTab tab = kTabs[i].tab;
    Button* button = tabStripView_->add<Button>(
        Rect(tabWidth * static_cast<double>(i), 0, tabWidth, kTabStripHeight));
    // The lambda calls the virtual handlers, so a subclass's override runs before the base rule.
    button->setAction(kTabActions[i], [this, tab] {
      switch (tab) {
        case CourseTab::Question:
          questionTabButtonClicked();
          break;
        case CourseTab::Attendance:
          attendanceTabButtonClicked();
          break;
        case CourseTab::History:
          historyTabButtonClicked();
          break;
        case CourseTab::Ask:
          askTabButtonClicked();
          break;
        case CourseTab::Forum:
          forumTabButtonClicked();
          break;
      }
    });
    // Compares the optional own tab with this tab. Exactly one button is selected on an in-course
    // screen.
    const bool selected = own == tab;
    button->setSelected(selected);
    if (selected) button->setBackgroundColor(kSelectedTabColor);

    // The label covers the whole button, and only its font and colour mark the selection.
    Label* label = button->add<Label>(Rect(0, 0, tabWidth, kTabStripHeight));
    label->setName(kTabLabelNames[i]);
    label->setAlignment(TextAlignment::Center);
    label->setFont(selected ? Font::boldSystem(13) : Font::system(13));
    label->setTextColor(selected ? Color::white() : Color::gray(0.7));
    tabButtons_[i] = button;
    tabLabels_[i] = label;
  }
}

void TevoTabViewController::languageFor5Tabs() {
  for (std::size_t i = 0; i < kTabs.size(); ++i) {
    // The null check skips labels that are not built, as on the course list or before viewDidLoad.
    if (tabLabels_[i]) tabLabels_[i]->setText(tr(kTabs[i].label));
  }
}

Rect TevoTabViewController::contentFrame() const {
  // For an in-course screen the frame height is the screen height minus 49 minus 64.
  const double bottom = kind_ == TabScreenKind::CourseList
                            ? Window::kScreenSize.height
                            : Window::kScreenSize.height - kTabStripHeight;
  return {0, kHeaderHeight, Window::kScreenSize.width, bottom - kHeaderHeight};
}

void TevoTabViewController::storeTevoNav(std::string_view value) {
  // Written through at once, so the course list reads the new value when the pop shows it.
  context_.sessionStore.setObject(sessionKeys::tevoNav, Json(value));
  context_.sessionStore.synchronize();
}

void TevoTabViewController::tabButtonClicked(CourseTab tab) {
  const ScreenRule* rule = ruleFor(kind_);
  if (!rule) return;
  // Pressing the screen's own tab follows its row. For example, ArticleDetail's Forum button pops
  // one screen without animation.
  if (tab == rule->ownTab) {
    takeStep(*this, rule->ownTabStep);
    return;
  }
  // The common rule: ask the course list for the tab and go back to it at once.
  storeTevoNav(tabInfo(tab).tevoNav);
  // Without a navigation controller only the value is stored.
  if (NavigationController* nav = navigationController())
    nav->popToIndex(kCourseListPosition, Animated::No);
}

void TevoTabViewController::backButtonClicked() {
  const ScreenRule* rule = ruleFor(kind_);
  if (!rule) return;
  // Only the LiveQuestions and HistoryQuestion rows are flagged. For them, the back button reloads
  // while peerEvaluationInProgress returns true.
  if (rule->backReloadsDuringPeerEvaluation && peerEvaluationInProgress()) {
    reloadAllContents();
    return;
  }
  takeStep(*this, rule->backStep);
}

}  // namespace kavro

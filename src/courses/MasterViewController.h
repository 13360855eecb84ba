#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/AppConfiguration.h"
#include "service/Json.h"
#include "service/RequestCycle.h"
#include "toolkit/ActivityIndicator.h"
#include "toolkit/Label.h"
#include "toolkit/Signal.h"
#include "toolkit/TableView.h"
#include "ui/DragDownReloadViewController.h"
#include "ui/EmptyStateView.h"

namespace kavro {

// The course list: the screen after sign-in and the hub of the course workspace. It
// fetches the student's courses grouped by semester, opens a course's live questions
// when a course is tapped, reopens the tab another in-course screen asked for, registers
// the push token after each course load, and ends the session when the service no longer
// accepts it.
class MasterViewController : public DragDownReloadViewController,
                             private TableViewDataSource,
                             private TableViewDelegate {
 public:
  static constexpr int kTokenRejectedTag = 1;
  static constexpr double kFirstSectionHeaderHeight = 46;
  static constexpr double kSectionHeaderHeight = 36;

  MasterViewController(const ScreenContext& context, const AppConfiguration& configuration);
  const char* className() const override { return "MasterViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void prepareForSegue(Segue& segue, const std::any& sender) override;

  void getCoursesFromServer();
  void reloadAllContents() override;
  void saveDeviceToken();
  // Asks the application store for the current version (when a store is configured).
  void checkAppVersion();
  void clickRefresh();
  void clickAddCourseButton();
  void becomeActive();

  TableView* tableView() const { return tableView_; }
  EmptyStateView* emptyStateView() const { return emptyStateView_; }
  const Json& semesters() const { return semesters_; }
  bool versionTooOld() const { return versionTooOld_; }

  // The leading decimal number of a version text: "2.3.1" reads 2.3, "1.10" reads 1.1.
  static std::optional<double> leadingNumber(std::string_view text);

 private:
  void handleReply(const ServiceReply& reply);
  void alertDismissed(int tag);
  void showAlert(std::string_view title, std::string_view message, int tag);
  void versionLookupFinished(const std::string& body);
  const Json& course(IndexPath path) const;

  int numberOfSections(TableView&) override;
  int numberOfRowsInSection(TableView&, int section) override;
  std::unique_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override;
  double heightForRowAtIndexPath(TableView& table, IndexPath path) override;
  double heightForHeaderInSection(TableView& table, int section) override;
  std::unique_ptr<View> viewForHeaderInSection(TableView& table, int section) override;
  void didSelectRowAtIndexPath(TableView& table, IndexPath path) override;

  const AppConfiguration& configuration_;
  RequestCycle cycle_;
  Json semesters_ = Json::array();
  bool versionTooOld_ = false;
  TableView* tableView_ = nullptr;
  EmptyStateView* emptyStateView_ = nullptr;
  Label* viewTitleLabel_ = nullptr;
  ActivityIndicator* activityIndicator_ = nullptr;
  Subscription becameActive_;
};

}  // namespace kavro

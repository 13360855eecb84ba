#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clicker/ClickerDocument.h"
#include "clicker/ClickerPageController.h"
#include "service/RequestCycle.h"
#include "ui/DragDownReloadViewController.h"
#include "ui/EmptyStateView.h"

namespace kavro {

class ActivityIndicator;
class Label;

// The question tab of a course: the clicker the teacher is running, shown as one page of
// question cards, option rows and answer boxes, answered and sent from the same page.
//
// The screen fetches the current clicker each time it appears, on pull-down, on its
// reload and question tab buttons, after a "finished" alert and after a successful send;
// a fetch in flight keeps another from starting (reloadEnabled). Every reply rebuilds the
// page from scratch. The page itself (answers, unsent copies, media, peer evaluation, the
// confirmation) is a ClickerPageController in editable mode; this screen fetches, alerts
// and navigates.
class DetailViewController : public DragDownReloadViewController {
 public:
  // What the open alert means when it is closed.
  enum class AlertType { None, Finished, NotFinished, NeedGrouping };

  explicit DetailViewController(const ScreenContext& context);
  const char* className() const override { return "DetailViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void prepareForSegue(Segue& segue, const std::any& sender) override;

  // --- Loading ---
  void reloadAllContents() override;
  void resetEveryParameter();
  void getClickersFromServer();
  // One peer's answer page and the own evaluation result; both open a sub-page on which
  // the back button reloads. The page is emptied first.
  void prepareToLoadEvaluationPageOfOneStudent();
  void getSpecificClickersFromServer(const std::string& questionID);
  void getMyEvaluationResultFromServer(const std::string& questionID);
  void getClickersFromServerCallBack(const Json& reply);
  void reloadButtonClicked() { reloadAllContents(); }

  void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) override;

  // --- Submission ---
  void sendAnswerToServer();

  // --- Group card ---
  void groupInfoButtonClicked();

  // --- State ---
  bool reloadEnabled() const { return reloadEnabled_; }
  const std::string& mainQuestionID() const { return mainQuestionID_; }
  AlertType alertType() const { return alertType_; }
  bool isQuestionUnderEvaluation() const { return isQuestionUnderEvaluation_; }
  const std::string& linkType() const { return cycle_.linkType(); }
  // The page, once the view has loaded.
  ClickerPageController& pageController() { return *pageController_; }

 protected:
  bool peerEvaluationInProgress() const override { return isQuestionUnderEvaluation_; }
  // Stops every sound player of the page.
  virtual void stopAllPlayer();

 private:
  void connectPage();
  void handleReply(const ServiceReply& reply);
  void handleSendReply(const Json& reply);
  void requestEnded();
  void showEmptyState();
  void showAlert(std::string_view title, std::string_view message,
                 std::vector<std::string_view> buttons, AlertType type);
  void alertDismissed(AlertType type, int buttonIndex);
  void fetch(std::string linkType, const Endpoint& endpoint, const Json& value);

  RequestCycle cycle_;
  std::unique_ptr<ClickerPageController> pageController_;
  bool reloadEnabled_ = true;
  std::string mainQuestionID_;
  AlertType alertType_ = AlertType::None;
  bool isQuestionUnderEvaluation_ = false;
  Json partners_ = Json::array();
  double scrolledIndex_ = 0;

  Label* titleLable_ = nullptr;
  ScrollView* clickerScrollView_ = nullptr;
  EmptyStateView* emptyStateView_ = nullptr;
  ActivityIndicator* activityIndicator_ = nullptr;
};

}  // namespace kavro

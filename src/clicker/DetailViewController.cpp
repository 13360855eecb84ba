/*
 * The live-questions screen of a course: it fetches the course's current clicker document, builds
 * it through a ClickerPageController on its scroll view, and shows an empty state when no question
 * is running. Every request goes through one request cycle, and a reload gate, closed by
 * reloadAllContents and reopened by requestEnded, keeps full reloads from overlapping. The page
 * controller reports taps through the callbacks set in connectPage: a peer or own-result row
 * fetches a one-student sub-page, the confirmed send posts the answers, and grouping or an
 * incomplete page raise alerts. Replies are routed by link type, and on dismissal an alert's type
 * decides whether to reload, go to grouping or leave the screen.
 */
#include "clicker/DetailViewController.h"

#include <utility>

#include "app/SessionKeys.h"
#include "clicker/GroupingHandOver.h"
#include "platform/Localizer.h"
#include "service/ServiceRequest.h"
#include "toolkit/ActivityIndicator.h"
#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"
#include "toolkit/NavigationController.h"
#include "ui/SignedInRequest.h"

namespace kavro {

namespace {

// Link types tag each request; handleReply sends a reply tagged kSendAnswer to handleSendReply and
// reads every other one as a clicker document.
constexpr std::string_view kGetClickers = "getClickersFromServer";
constexpr std::string_view kGetSpecificClickers = "getSpecificClickersFromServer";
constexpr std::string_view kGetMyEvaluationResult = "getMyEvaluationResultFromServer";
constexpr std::string_view kSendAnswer = "sendAnswer";

}  // namespace

DetailViewController::DetailViewController(const ScreenContext& context)
    : DragDownReloadViewController(context, TabScreenKind::LiveQuestions),
      cycle_(context.httpClient, context.application, context.application.localizer()) {
  // The cycle keeps a shared pointer to this screen while a request is in flight; weak_from_this
  // needs the screen to be owned by a shared_ptr, as the transitions' make_shared gives it.
  cycle_.setKeepAlive([this] { return std::static_pointer_cast<void>(weak_from_this().lock()); });
  // A request in flight keeps the screen alive, but the tree that held its views may have
  // gone meanwhile (its stack replaced): the reply then has no page left to show.
  cycle_.on_busy_start = [this] {
    if (isViewLoaded()) activityIndicator_->startAnimating();
  };
  cycle_.on_busy_stop = [this] {
    if (isViewLoaded()) activityIndicator_->stopAnimating();
  };
  cycle_.on_reply = [this](const ServiceReply& reply) {
    if (isViewLoaded()) handleReply(reply);
  };
  cycle_.on_connection_failure = [this] {
    // A failure builds nothing, so it only reopens the reload gate, drops the dimming layer,
    // forgets a lost edited box and marks the alert type NotFinished.
    if (!isViewLoaded()) return;
    requestEnded();
    pageController_->forgetLostTextView();
    alertType_ = AlertType::NotFinished;
  };
}

void DetailViewController::viewDidLoad() {
  DragDownReloadViewController::viewDidLoad();
  View* root = view();
  root->setBackgroundColor(Color::gray(0.94));

  titleLable_ = headerView()->add<Label>(Rect(60, 20, 200, 44));
  titleLable_->setName("titleLable");
  titleLable_->setFont(Font::boldSystem(18));
  titleLable_->setTextColor(Color::white());
  titleLable_->setAlignment(TextAlignment::Center);
  titleLable_->setText(courseName());
  auto* reload = headerView()->add<Button>(Rect(268, 24, 44, 36));
  reload->setImage("imgReloading");
  reload->setAction("reloadButtonClicked:", [this] { reloadButtonClicked(); });

  clickerScrollView_ = root->add<ScrollView>(contentFrame());
  clickerScrollView_->setName("clickerScrollView");
  clickerScrollView_->setTag(0);
  clickerScrollView_->setBackgroundColor(Color::clear());
  clickerScrollView_->setDelegate(this);
  pageController_ =
      std::make_unique<ClickerPageController>(context(), *clickerScrollView_, PageMode::Editable);
  connectPage();
  setReloadList(*clickerScrollView_);

  EmptyStateView::Layout emptyLayout;
  emptyLayout.subtitle = Rect(10, 208, 300, 20);  // its hint is longer than the others'
  emptyStateView_ = root->add<EmptyStateView>(contentFrame(), emptyLayout);
  emptyStateView_->setBackgroundColor(Color::gray(0.94));
  emptyStateView_->setHidden(true);

  activityIndicator_ = root->add<ActivityIndicator>(ActivityIndicatorStyle::Gray, Point{160, 290});
  activityIndicator_->setName("activityIndicator");

  // Added after the scroll view, empty state and indicator, so the dimming layer and picture
  // viewer sit above them.
  pageController_->installOverlays(*root);

  // languageLocalization
  emptyStateView_->setHint(tr("目前沒有正在播放的問題"),
                           tr("老師說有題目播放中嗎？快下拉畫面重整試試"));

  // Opens the reload gate only now, once the page controller and views it feeds exist.
  reloadEnabled_ = true;
}

void DetailViewController::connectPage() {
  ClickerPageController& page = *pageController_;
  page.is_visible = [this] { return isAppearing(); };
  page.on_group_info = [this] { groupInfoButtonClicked(); };
  page.on_need_grouping = [this](std::string_view messageKey) {
    // The second button (index 1) leads to the grouping segue in alertDismissed; the first leaves
    // for the course list.
    showAlert("您尚未分組", messageKey, {"返回", "開始分組"}, AlertType::NeedGrouping);
  };
  page.on_open_peer = [this](const std::string& id) { getSpecificClickersFromServer(id); };
  page.on_open_own_result = [this](const std::string& id) { getMyEvaluationResultFromServer(id); };
  page.on_incomplete = [this](Incomplete reason) {
    showAlert(kIncompleteTitleKey, incompleteMessageKey(reason), {kContinueAnsweringKey},
              AlertType::NotFinished);
  };
  page.on_send_confirmed = [this] { sendAnswerToServer(); };
}

void DetailViewController::viewWillAppear(bool animated) {
  DragDownReloadViewController::viewWillAppear(animated);
  // Every appearance refetches the whole page, subject to the reload gate.
  reloadAllContents();
}

void DetailViewController::stopAllPlayer() {
  if (pageController_) pageController_->stopAllPlayer();
}

void DetailViewController::viewWillDisappear(bool animated) {
  DragDownReloadViewController::viewWillDisappear(animated);
  stopAllPlayer();
}

// --- Loading ---

void DetailViewController::reloadAllContents() {
  // Closed here and reopened only by requestEnded on a reply or a connection failure, so appearing
  // again while a fetch runs starts no second one.
  if (!reloadEnabled_) return;
  reloadEnabled_ = false;
  SessionStore& store = sessionStore();
  store.setObject(sessionKeys::courseID, courseID());
  store.synchronize();
  stopAllPlayer();
  // Sounds stop and all screen and page state goes before the fetch, so the reply is built onto an
  // empty page.
  resetEveryParameter();
  getClickersFromServer();
}

void DetailViewController::resetEveryParameter() {
  mainQuestionID_.clear();
  alertType_ = AlertType::None;
  isQuestionUnderEvaluation_ = false;
  partners_ = Json::array();
  scrolledIndex_ = 0;
  if (emptyStateView_) emptyStateView_->setHidden(true);
  if (pageController_) pageController_->reset();
}

void DetailViewController::fetch(std::string linkType, const Endpoint& endpoint,
                                 const Json& value) {
  // The single value becomes the request's only parameter, and the link type comes back with the
  // reply.
  sendSignedInRequest(cycle_, sessionStore(), std::move(linkType), endpoint, {value});
}

void DetailViewController::getClickersFromServer() {
  fetch(std::string(kGetClickers), endpoints::current_clicker, courseID());
}

void DetailViewController::prepareToLoadEvaluationPageOfOneStudent() {
  // clear() keeps the peer rows' state and the avatars that reset() would drop; the keyboard
  // avoider is reset here on its own.
  pageController_->keyboard().reset();
  // The sub-page starts empty; the answers of the page it replaces must not go with it.
  pageController_->clear();
  emptyStateView_->setHidden(true);
}

void DetailViewController::getSpecificClickersFromServer(const std::string& questionID) {
  prepareToLoadEvaluationPageOfOneStudent();
  // Stays true until the next full reload's resetEveryParameter.
  isQuestionUnderEvaluation_ = true;
  fetch(std::string(kGetSpecificClickers), endpoints::one_clicker, Json(questionID));
}

void DetailViewController::getMyEvaluationResultFromServer(const std::string& questionID) {
  prepareToLoadEvaluationPageOfOneStudent();
  isQuestionUnderEvaluation_ = true;
  fetch(std::string(kGetMyEvaluationResult), endpoints::my_evaluation_result, Json(questionID));
}

void DetailViewController::requestEnded() {
  reloadEnabled_ = true;
  pageController_->endSending();
}

void DetailViewController::handleReply(const ServiceReply& reply) {
  // The gate is reopened first, so the reloadAllContents that a successful send or a Finished
  // alert triggers is not ignored.
  requestEnded();
  scrolledIndex_ = 0;
  const ClickerStatus status = clickerStatus(reply.json);
  // Three outcomes: a document (either a send reply or a page to build), no running question (the
  // empty state), or anything else, alerted as a read failure.
  if (status == ClickerStatus::Document) {
    if (reply.linkType == kSendAnswer) {
      handleSendReply(reply.json);
    } else {
      getClickersFromServerCallBack(reply.json);
    }
  } else if (status == ClickerStatus::Empty) {
    showEmptyState();
  } else {
    alertType_ = AlertType::NotFinished;
    cycle_.showReadFailureAlert();
  }
  // The tag of the box that was being edited is kept for one rebuild only.
  pageController_->forgetLostTextView();
}

void DetailViewController::showEmptyState() {
  // After a send the page still shows the question that is gone; it goes with it.
  if (clickerScrollView_->subviews().size() > 0) pageController_->clear();
  emptyStateView_->setHidden(false);
}

void DetailViewController::getClickersFromServerCallBack(const Json& reply) {
  ClickerReading reading = ClickerDocument::read(reply);
  // An unreadable document leaves the page as it was emptied before the fetch.
  if (!reading) {
    alertType_ = AlertType::NotFinished;
    cycle_.showReadFailureAlert();
    return;
  }
  const ClickerDocument& document = *reading.document;
  mainQuestionID_ = document.mainQuestionId().text;
  SessionStore& store = sessionStore();
  store.setObject(sessionKeys::questionID, Json(mainQuestionID_));
  store.synchronize();
  // partners_ is set only for a group peer list or a sheet that shows the group card; otherwise it
  // keeps its earlier value, which is empty after a full reload.
  if (document.isPeerList()) {
    const PeerList& list = document.peerList();
    if (list.isGroup) partners_ = list.partners;
  } else {
    const ClickerSheet& sheet = document.sheet();
    if (sheet.showsGroupCard()) partners_ = sheet.partners;
  }
  pageController_->build(document);
  // scrolledIndex_ is zeroed in handleReply before this, so a built page opens at its top.
  clickerScrollView_->setContentOffset({0, scrolledIndex_});
}

void DetailViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
  DragDownReloadViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
  // Dragging the page ends editing, which scrolls back what the keyboard moved.
  if (&scrollView == clickerScrollView_) pageController_->endEditing();
}

// --- Submission ---

void DetailViewController::sendAnswerToServer() {
  SessionStore& store = sessionStore();
  // Pending session writes are flushed before the user id, token and server URL are read from the
  // store.
  store.flushPendingWrite();
  std::string body = pageController_->answers().requestBody(
      store.objectForKey(sessionKeys::userID), store.objectForKey(sessionKeys::accessToken));
  // The reply comes back tagged kSendAnswer and goes to handleSendReply.
  cycle_.send(std::string(kSendAnswer),
              makeServiceRequest(store.objectForKey(sessionKeys::serverURL),
                                 endpoints::create_combo_clicker_result.name, std::move(body)));
}

void DetailViewController::handleSendReply(const Json& reply) {
  // A "pass" of "NO" refuses the answers; the Finished alert reloads the page when dismissed.
  if (reply["pass"] == "NO") {
    showAlert("作答失敗", "教師已終止該題目作答", {"確定"}, AlertType::Finished);
    return;
  }
  const Json& each = reply["each"];
  // Only the first entry of "each" is checked; a missing, non-array or empty "each" counts as
  // accepted, and any status but "OK" refuses the change.
  if (each.isArray() && each.size() > 0 && !(each[0]["status"] == "OK")) {
    showAlert("修改失敗", "教師已禁止修改該題目", {"確定"}, AlertType::Finished);
    return;
  }
  // An accepted send refetches the page from scratch.
  reloadAllContents();
}

// --- Alerts and navigation ---

void DetailViewController::showAlert(std::string_view title, std::string_view message,
                                     std::vector<std::string_view> buttons, AlertType type) {
  // Recorded on the screen as well, though the dismissal callback uses the type it captured.
  alertType_ = type;
  AlertRequest alert;
  alert.title = tr(title);
  alert.message = tr(message);
  // Buttons keep their given order, so the index alertDismissed receives matches the position in
  // `buttons`.
  for (std::string_view button : buttons) alert.buttons.push_back(tr(button));
  ViewController::showAlert(std::move(alert),
                            [this, type](int buttonIndex) { alertDismissed(type, buttonIndex); });
}

void DetailViewController::alertDismissed(AlertType type, int buttonIndex) {
  // Only Finished and NeedGrouping do anything on dismissal; NotFinished and None leave the screen
  // as it is.
  switch (type) {
    case AlertType::Finished:
      reloadAllContents();
      return;
    case AlertType::NeedGrouping:
      if (buttonIndex == 1) {
        performSegue("GoChooseGroupingWay");
        return;
      }
      // Back to the course list, which must not reopen this tab.
      storeTevoNav("");
      // Without a navigation controller nothing is popped.
      if (NavigationController* nav = navigationController()) nav->popViewController(Animated::Yes);
      return;
    case AlertType::NotFinished:
    case AlertType::None:
      return;
  }
}

void DetailViewController::groupInfoButtonClicked() {
  // With no partners, a tap on the group card does nothing.
  if (partners_.size() == 0) return;
  performSegue("GoMyGroupInfo");
}

void DetailViewController::prepareForSegue(Segue& segue, const std::any&) {
  // Only destinations that take a grouping hand-over are prepared; any other passes untouched.
  auto* destination = dynamic_cast<GroupingHandOver*>(segue.destination.get());
  if (!destination) return;
  if (segue.identifier == "GoChooseGroupingWay") {
    destination->setCourseName(courseName());
  } else if (segue.identifier == "GoMyGroupInfo") {
    destination->setPartners(partners_);
    destination->setCanLeaveGroup("YES");
    destination->setMainQuestionID(mainQuestionID_);
  }
}

}  // namespace kavro

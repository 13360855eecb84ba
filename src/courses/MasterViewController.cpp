/*
 * Runs the course list screen: it fetches the student's courses through a signed-in request cycle,
 * keeps the reply's semesters as JSON, and serves them to the table as sections of course rows.
 * Replies arrive in handleReply(), which fills the table and then sends the device token, or
 * raises alerts whose dismissal goes to alertDismissed(). After loading, the screen may look the
 * app up in the application store; a newer store version sets versionTooOld_, after which
 * dismissing any alert opens the store page. On each appearance it returns to the root screen when
 * no user is stored, and it follows a stored tab request.
 */
#include "courses/MasterViewController.h"

#include <charconv>

#include "app/SessionKeys.h"
#include "app/SessionWipe.h"
#include "courses/MasterTableViewCell.h"
#include "platform/Localizer.h"
#include "service/Endpoints.h"
#include "service/JsonCodec.h"
#include "toolkit/Application.h"
#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/NavigationController.h"
#include "toolkit/Window.h"
#include "ui/SignedInRequest.h"

namespace kavro {

namespace {

// The transition each tab request performs.
std::string_view transitionForTevoNav(const Json& value) {
  if (value == "question") return "ShowClickerListNoAnimation";
  if (value == "attendance") return "ShowAttendance";
  if (value == "history") return "ShowHistory";
  if (value == "ask") return "ShowAsk";
  if (value == "forum") return "ShowForum";
  // Any other value, an absent one included, gives an empty view and no transition.
  return {};
}

// Receives the application store's reply to the version lookup.
class LookupReceiver : public HttpReceiver {
 public:
  explicit LookupReceiver(std::function<void(const std::string&)> done) : done_(std::move(done)) {}
  // The body restarts with each response, so only the last response's bytes are handed on; a
  // failure hands on nothing.
  void didReceiveResponse(const HttpResponse&) override { body_.clear(); }
  void didReceiveData(std::string_view data) override { body_.append(data); }
  void didFinishLoading() override { done_(body_); }
  void didFailWithError(const HttpError&) override {}  // no visible effect

 private:
  std::function<void(const std::string&)> done_;
  std::string body_;
};

}  // namespace

MasterViewController::MasterViewController(const ScreenContext& context,
                                           const AppConfiguration& configuration)
    : DragDownReloadViewController(context, TabScreenKind::CourseList),
      configuration_(configuration),
      cycle_(context.httpClient, context.application, context.application.localizer()) {
  // Gives the cycle an owning pointer to this screen, or null once the screen has been released.
  cycle_.setKeepAlive([this] { return std::static_pointer_cast<void>(weak_from_this().lock()); });
  cycle_.on_busy_start = [this] { activityIndicator_->startAnimating(); };
  cycle_.on_busy_stop = [this] { activityIndicator_->stopAnimating(); };
  // Re-enables the table that getCoursesFromServer() switched off.
  cycle_.on_request_end = [this] { tableView_->setUserInteractionEnabled(true); };
  cycle_.on_reply = [this](const ServiceReply& reply) { handleReply(reply); };
  // Reports tag 0, whichever alert it came from.
  cycle_.on_alert_dismissed = [this](int) { alertDismissed(0); };
}

void MasterViewController::viewDidLoad() {
  DragDownReloadViewController::viewDidLoad();
  View* root = view();
  root->setBackgroundColor(Color::gray(0.94));
  constexpr double kTop = TevoTabViewController::kHeaderHeight;

  tableView_ = root->add<TableView>(
      Rect(0, kTop, Window::kScreenSize.width, Window::kScreenSize.height - kTop));
  tableView_->setName("tableView");
  tableView_->setTag(0);
  tableView_->setBackgroundColor(Color::clear());
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  setReloadList(*tableView_);

  auto* header = root->add<View>(Rect(0, 0, Window::kScreenSize.width, kTop));
  header->setBackgroundColor(kAccentColor);
  viewTitleLabel_ = header->add<Label>(Rect(60, 20, 200, 44));
  viewTitleLabel_->setName("viewTitleLabel");
  viewTitleLabel_->setFont(Font::boldSystem(18));
  viewTitleLabel_->setTextColor(Color::white());
  viewTitleLabel_->setAlignment(TextAlignment::Center);
  auto* refresh = header->add<Button>(Rect(8, 24, 44, 36));
  refresh->setImage("imgReloading");
  refresh->setAction("clickRefresh:", [this] { clickRefresh(); });
  auto* add = header->add<Button>(Rect(268, 24, 44, 36));
  add->setTitle("+");
  add->setFont(Font::boldSystem(28));
  add->setAction("clickAddCourseButton:", [this] { clickAddCourseButton(); });

  emptyStateView_ = root->add<EmptyStateView>(Rect(0, kTop, Window::kScreenSize.width, 300));
  activityIndicator_ = root->add<ActivityIndicator>(ActivityIndicatorStyle::Gray, Point{160, 300});
  activityIndicator_->setName("activityIndicator");

  viewTitleLabel_->setText(tr("課程清單"));
  emptyStateView_->setHint(tr("目前沒有加入任何課程喔！"), tr("試著按右上角按鈕新增一門課吧"));
  application().setStatusBarStyle(StatusBarStyle::LightContent);
  // The first load starts here; later loads come from the refresh button or the new-course flag.
  getCoursesFromServer();
  becameActive_ = application().subscribeBecameActive([this] { becomeActive(); });
  storeTevoNav("");
  if (!configuration_.storeLookupURL.empty()) checkAppVersion();
}

void MasterViewController::viewWillAppear(bool animated) {
  DragDownReloadViewController::viewWillAppear(animated);
  SessionStore& store = sessionStore();
  // With no user id stored, the screen returns to the root.
  if (!store.contains(sessionKeys::userID)) {
    if (NavigationController* nav = navigationController())
      nav->popToRootViewController(Animated::No);
  }
  // The flag is removed and written at once, so one new course causes only one reload.
  if (store.objectForKey(sessionKeys::has_new_course) == "YES") {
    reloadAllContents();
    store.removeObject(sessionKeys::has_new_course);
    store.synchronize();
  }
  std::string_view transition = transitionForTevoNav(store.objectForKey(sessionKeys::tevoNav));
  // A tab request maps to its transition, so "history" performs "ShowHistory"; the stored value is
  // not cleared here.
  if (!transition.empty()) performSegue(transition, std::any(static_cast<ViewController*>(this)));
}

void MasterViewController::becomeActive() {
  if (sessionStore().contains(sessionKeys::userID)) return;
  if (NavigationController* nav = navigationController())
    nav->popToRootViewController(Animated::No);
}

void MasterViewController::getCoursesFromServer() {
  tableView_->setUserInteractionEnabled(false);  // until the reply or the failure
  sendSignedInRequest(cycle_, sessionStore(), "getCourses", endpoints::courses,
                      {configuration_.buildNumber});
}

// Empties the list first, so the table shows no rows while the new request runs.
void MasterViewController::reloadAllContents() {
  semesters_ = Json::array();
  tableView_->reloadData();
  getCoursesFromServer();
}

void MasterViewController::clickRefresh() {
  reloadAllContents();
}

void MasterViewController::clickAddCourseButton() {
  performSegue("GoToAddCourse");
}

void MasterViewController::saveDeviceToken() {
  SessionStore& store = sessionStore();
  const Json& token = store.objectForKey(sessionKeys::deviceToken);
  if (token.isAbsent()) return;
  // The service drops the token with the session only for a student who did not keep
  // the login (no keepLogin entry at all).
  const char* autoDestroy = store.contains(sessionKeys::keepLogin) ? "NO" : "YES";
  // Runs after every successful course reply, so the token is sent again on each reload.
  sendSignedInRequest(cycle_, store, "saveDeviceToken", endpoints::addRegisterGCMKey,
                      {token, autoDestroy});
}

void MasterViewController::handleReply(const ServiceReply& reply) {
  const Json& status = reply.status;
  if (status == "accessToken wrong") {
    showAlert("驗證失敗", "請重新登入您的帳號", kTokenRejectedTag);
  } else if (status == "OK") {
    // An OK reply to another request, such as saveDeviceToken, changes nothing.
    if (reply.linkType != "getCourses") return;
    // A reply without a semesters array shows an empty list, and the hint appears whenever no
    // semester came back.
    semesters_ = reply.json["semesters"].isArray() ? reply.json["semesters"] : Json::array();
    emptyStateView_->setHidden(semesters_.size() > 0);
    tableView_->reloadData();
    saveDeviceToken();
  } else if (status == "user not exist") {
    // Returns to the root only when the session was actually cleared.
    if (clearSessionOfUnknownUser(sessionStore())) {
      if (NavigationController* nav = navigationController())
        nav->popToRootViewController(Animated::Yes);
    }
  } else {
    showAlert("讀取課程失敗", "請聯絡系統管理者", 0);
  }
}

void MasterViewController::showAlert(std::string_view title, std::string_view message, int tag) {
  // The title, message and single button are translated; dismissal passes the alert's own tag on.
  ViewController::showAlert({tr(title), tr(message), {tr("確定")}, tag, {}},
                            [this, tag](int) { alertDismissed(tag); });
}

void MasterViewController::alertDismissed(int tag) {
  // Once the version is too old, every dismissal, including a rejected token's alert, only opens
  // the store page.
  if (versionTooOld_) {
    if (!configuration_.storePageURL.empty()) application().openURL(configuration_.storePageURL);
    return;
  }
  if (tag != kTokenRejectedTag) return;
  if (clearSessionAfterTokenRejected(sessionStore())) {
    if (NavigationController* nav = navigationController())
      nav->popToRootViewController(Animated::No);
  }
}

std::optional<double> MasterViewController::leadingNumber(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end == 0) return std::nullopt;
  // A dot counts only when at least one digit follows it: "2.10.3" gives 2.1, "3." gives 3, and
  // "v2" and "" give nothing.
  if (end < text.size() && text[end] == '.') {
    std::size_t fraction = end + 1;
    while (fraction < text.size() && text[fraction] >= '0' && text[fraction] <= '9') ++fraction;
    if (fraction > end + 1) end = fraction;
  }
  double value = 0;
  std::from_chars(text.data(), text.data() + end, value);
  return value;
}

void MasterViewController::checkAppVersion() {
  HttpRequest request;
  request.method = "GET";
  // The lookup address is the configured base, then the store's lookup path, then the escaped
  // bundle id as the query.
  request.url = configuration_.storeLookupURL + std::string(AppConfiguration::kStoreLookupPath) +
                "?bundleId=" + escapeFormValue(configuration_.bundleIdentifier);
  auto receiver =
      std::make_shared<LookupReceiver>([weak = weak_from_this()](const std::string& body) {
        // The receiver holds only a weak pointer, so a lookup that ends after the screen is gone
        // does nothing.
        if (auto self = std::static_pointer_cast<MasterViewController>(weak.lock()))
          self->versionLookupFinished(body);
      });
  context().httpClient.send(std::move(request), std::move(receiver));
}

void MasterViewController::versionLookupFinished(const std::string& body) {
  Json reply = JsonCodec().objectWithString(body);
  if (reply.isAbsent()) return;
  // Stops on an unparsable body, a missing or zero result count, or a version that is not text.
  if (reply["resultCount"].int64().value_or(0) < 1) return;
  const std::string* storeVersion = reply["results"][0]["version"].text();
  if (!storeVersion) return;
  std::optional<double> store = leadingNumber(*storeVersion);
  std::optional<double> local = leadingNumber(configuration_.shortVersion);
  // Only a strictly newer store version raises the alert: store "1.5.0" against local "1.4.2"
  // compares 1.5 with 1.4 and alerts; equal versions do not.
  if (!store || !local || !(*local < *store)) return;
  versionTooOld_ = true;
  showAlert("需要更新", "請下載最新版 Kavro App", 0);
}

const Json& MasterViewController::course(IndexPath path) const {
  return semesters_[path.section]["courses"][path.row];
}

int MasterViewController::numberOfSections(TableView&) {
  return static_cast<int>(semesters_.size());
}

int MasterViewController::numberOfRowsInSection(TableView&, int section) {
  // A section's row count is its semester's course count; the cell and height methods use it to
  // find the last row.
  return static_cast<int>(semesters_[section]["courses"].size());
}

std::unique_ptr<TableViewCell> MasterViewController::cellForRowAtIndexPath(TableView& table,
                                                                           IndexPath path) {
  std::unique_ptr<TableViewCell> reused =
      table.dequeueReusableCell(MasterTableViewCell::kReuseIdentifier);
  std::unique_ptr<MasterTableViewCell> cell(dynamic_cast<MasterTableViewCell*>(reused.release()));
  // A new cell is made when no cell of this kind is reused.
  if (!cell) cell = std::make_unique<MasterTableViewCell>();
  // The last row of a section gets the closing card and the taller height, which
  // heightForRowAtIndexPath() decides the same way.
  bool last = path.row + 1 == numberOfRowsInSection(table, path.section);
  cell->showCourse(std::string(course(path)["name"].textOr("")), last);
  return cell;
}

double MasterViewController::heightForRowAtIndexPath(TableView& table, IndexPath path) {
  bool last = path.row + 1 == numberOfRowsInSection(table, path.section);
  return last ? MasterTableViewCell::kLastRowHeight : MasterTableViewCell::kRowHeight;
}

double MasterViewController::heightForHeaderInSection(TableView&, int section) {
  // The first section's header is taller; viewForHeaderInSection() puts the strip at its bottom.
  return section == 0 ? kFirstSectionHeaderHeight : kSectionHeaderHeight;
}

std::unique_ptr<View> MasterViewController::viewForHeaderInSection(TableView& table, int section) {
  // The strip's top is the first header's extra height, so the strip sits at the bottom of the
  // taller first header and at the top of every other one.
  double top = section == 0 ? kFirstSectionHeaderHeight - kSectionHeaderHeight : 0;
  auto header = std::make_unique<View>(
      Rect(0, 0, Window::kScreenSize.width, heightForHeaderInSection(table, section)));
  header->add<ImageView>(Rect(10, top, 300, kSectionHeaderHeight), "imgSemesterHeader");
  auto* name = header->add<Label>(Rect(24, top, 190, kSectionHeaderHeight));
  name->setText(std::string(semesters_[section]["semester_full"].textOr("")));
  name->setFont(Font::boldSystem(15));
  name->setTextColor(Color::white());
  auto* count = header->add<Label>(Rect(214, top, 82, kSectionHeaderHeight));
  // For example, three courses read "3" followed by the translated unit.
  count->setText(std::to_string(semesters_[section]["courses"].size()) + tr("門課程"));
  count->setFont(Font::system(13));
  count->setTextColor(Color::white());
  count->setAlignment(TextAlignment::Right);
  return header;
}

void MasterViewController::didSelectRowAtIndexPath(TableView&, IndexPath) {
  // The screen passes itself as the sender; prepareForSegue() reads the chosen course from the
  // selected row.
  performSegue("ShowClickerList", std::any(static_cast<ViewController*>(this)));
}

void MasterViewController::prepareForSegue(Segue& segue, const std::any&) {
  auto* screen = dynamic_cast<TevoTabViewController*>(segue.destination.get());
  if (!screen) return;
  std::optional<IndexPath> selected = tableView_->indexPathForSelectedRow();
  // With no selected row, the lookups start from an absent value.
  const Json& chosen = selected ? course(*selected) : Json::absent();
  screen->setCourseName(std::string(chosen["name"].textOr("")));
  // Every tab screen gets the course name; only the two clicker list transitions also get the
  // course id.
  if (segue.identifier == "ShowClickerList" || segue.identifier == "ShowClickerListNoAnimation") {
    screen->setCourseID(chosen["id"]);
  }
}

}  // namespace kavro

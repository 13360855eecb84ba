#include "clicker/DetailViewController.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "app/SessionKeys.h"
#include "clicker/AnswerBox.h"
#include "clicker/EvaluationResultBuilder.h"
#include "clicker/GradingPage.h"
#include "clicker/GroupingHandOver.h"
#include "clicker/OptionRowView.h"
#include "clicker/PeerRowView.h"
#include "clicker/PeerRowsBuilder.h"
#include "clicker/QuestionCardBuilder.h"
#include "clicker/ScoringSlider.h"
#include "platform/Localizer.h"
#include "service/ServiceRequest.h"
#include "toolkit/Animation.h"
#include "toolkit/Application.h"
#include "toolkit/GestureRecognizer.h"
#include "toolkit/ImageView.h"
#include "toolkit/NavigationController.h"
#include "toolkit/Window.h"

namespace kavro {

namespace {

constexpr std::string_view kGetClickers = "getClickersFromServer";
constexpr std::string_view kGetSpecificClickers = "getSpecificClickersFromServer";
constexpr std::string_view kGetMyEvaluationResult = "getMyEvaluationResultFromServer";
constexpr std::string_view kSendAnswer = "sendAnswer";

// The keyboard offset: how far below the keyboard's top edge an edited box may sit
// before the page scrolls it up.
constexpr int kKeyboardAllowance = 228;

}  // namespace

DetailViewController::DetailViewController(const ScreenContext& context)
    : DragDownReloadViewController(context, TabScreenKind::LiveQuestions),
      cycle_(context.httpClient, context.application, context.application.localizer()),
      unsent_(context.sessionStore),
      pictureSource_(context.imageCache, context.httpClient) {
  cycle_.setKeepAlive([this] { return std::static_pointer_cast<void>(weak_from_this().lock()); });
  cycle_.on_busy_start = [this] { activityIndicator_->startAnimating(); };
  cycle_.on_busy_stop = [this] { activityIndicator_->stopAnimating(); };
  cycle_.on_reply = [this](const ServiceReply& reply) { handleReply(reply); };
  cycle_.on_connection_failure = [this] {
    requestEnded();
    forgetLostTextView();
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
  page_ = std::make_unique<ClickerPage>(*clickerScrollView_, localizer(), textMeasurer());
  media_ = std::make_unique<QuestionMedia>(*page_, context().mediaPlayerFactory, pictureSource_,
                                           kAccentColor);
  media_->on_end_editing = [this] { endEditing(); };
  setReloadList(*clickerScrollView_);
  auto tap = std::make_unique<TapGestureRecognizer>(1, 1);
  tap->setCancelsTouchesInView(false);
  tap->addTarget([this](GestureRecognizer& recognizer) {
    // A tap inside an answer box is the box's own: it starts or keeps its editing.
    Point at = recognizer.locationInView(clickerScrollView_);
    View* hit = clickerScrollView_->hitTest(at);
    for (View* v = hit; v && v != clickerScrollView_; v = v->superview()) {
      if (auto* box = dynamic_cast<TextView*>(v); box && box->isEditable()) return;
    }
    tapBackgroundView();
  });
  clickerScrollView_->addGestureRecognizer(std::move(tap));

  emptyStateView_ = root->add<View>(contentFrame());
  emptyStateView_->setName("emptyStateView");
  emptyStateView_->setUserInteractionEnabled(false);
  emptyStateView_->setBackgroundColor(Color::gray(0.94));
  emptyStateView_->setHidden(true);
  emptyStateView_->add<ImageView>(Rect(110, 60, 100, 100), "imgLessonlistEmpty");
  hintTitleLabel_ = emptyStateView_->add<Label>(Rect(20, 180, 280, 24));
  hintTitleLabel_->setName("hintTitleLabel");
  hintTitleLabel_->setAlignment(TextAlignment::Center);
  hintTitleLabel_->setFont(Font::boldSystem(16));
  hintSubTitleLabel_ = emptyStateView_->add<Label>(Rect(10, 208, 300, 20));
  hintSubTitleLabel_->setName("hintSubTitleLabel");
  hintSubTitleLabel_->setAlignment(TextAlignment::Center);
  hintSubTitleLabel_->setFont(Font::system(13));
  hintSubTitleLabel_->setTextColor(Color::gray(0.45));

  activityIndicator_ = root->add<ActivityIndicator>(ActivityIndicatorStyle::Gray, Point{160, 290});
  activityIndicator_->setName("activityIndicator");

  loadingBlackBackgroundView_ = root->add<View>(Rect({0, 0}, Window::kScreenSize));
  loadingBlackBackgroundView_->setName("loadingBlackBackgroundView");
  loadingBlackBackgroundView_->setBackgroundColor(Color::black(0.5));
  loadingBlackBackgroundView_->setHidden(true);
  popUpView_ = root->addSubview(std::make_unique<ConfirmPanel>(localizer()));
  popUpView_->on_cancel = [this] { popUpCancelButtonClicked(); };
  popUpView_->on_confirm = [this] { popUpConfirmButtonClicked(); };
  media_->installViewer(*root);

  // languageLocalization
  hintTitleLabel_->setText(tr("目前沒有正在播放的問題"));
  hintSubTitleLabel_->setText(tr("老師說有題目播放中嗎？快下拉畫面重整試試"));
  textViewPlaceholder_ = tr(kAnswerHintKey);

  reloadEnabled_ = true;
  keyboardWillShow_ =
      application().subscribeKeyboardWillShow([this](Rect frame) { keyboardWillShow(frame); });
}

void DetailViewController::viewWillAppear(bool animated) {
  DragDownReloadViewController::viewWillAppear(animated);
  reloadAllContents();
}

void DetailViewController::stopAllPlayer() {
  if (media_) media_->stopAllPlayer();
}

void DetailViewController::viewWillDisappear(bool animated) {
  DragDownReloadViewController::viewWillDisappear(animated);
  stopAllPlayer();
}

// --- Loading ---

void DetailViewController::reloadAllContents() {
  if (!reloadEnabled_) return;
  reloadEnabled_ = false;
  SessionStore& store = sessionStore();
  store.setObject(sessionKeys::courseID, courseID());
  store.synchronize();
  stopAllPlayer();
  resetEveryParameter();
  getClickersFromServer();
}

void DetailViewController::resetEveryParameter() {
  lastFeeds_ = Json();
  document_.reset();
  mainQuestionID_.clear();
  voted_ = false;
  confirmMessageType_ = ConfirmationType::Plain;
  alertType_ = AlertType::None;
  isQuestionUnderEvaluation_ = false;
  divideLinePosition_ = 0;
  partners_ = Json::array();
  scrolledIndex_ = 0;
  answers_.reset();
  questionIDAndImageUrlDictionary_.clear();
  optionIDAndImageUrlDictionary_.clear();
  peerEvaluation_.reset();
  avatars_.resetImageDownloadsInProgress();
  // The box being edited goes with the page, but its tag is kept: the rebuilt page gives
  // the keyboard back to the box with the same tag.
  currentSelectedTextView_ = nullptr;
  currentSelectedTextViewAlive_.reset();
  firstKeyboard_ = true;
  if (emptyStateView_) emptyStateView_->setHidden(true);
  if (popUpView_) popUpView_->setHidden(true);
  if (media_) media_->reset();
  if (page_) page_->clear();
}

void DetailViewController::fetch(std::string linkType, const Endpoint& endpoint,
                                 const Json& value) {
  SessionStore& store = sessionStore();
  cycle_.send(std::move(linkType), store.objectForKey(sessionKeys::serverURL), endpoint,
              {store.objectForKey(sessionKeys::userID),
               store.objectForKey(sessionKeys::accessToken), value});
}

void DetailViewController::getClickersFromServer() {
  fetch(std::string(kGetClickers), endpoints::current_clicker, courseID());
}

void DetailViewController::prepareToLoadEvaluationPageOfOneStudent() {
  firstKeyboard_ = true;
  // The sub-page starts empty; the answers of the page it replaces must not go with it.
  answers_.reset();
  media_->reset();
  page_->clear();
  emptyStateView_->setHidden(true);
}

void DetailViewController::getSpecificClickersFromServer(const std::string& questionID) {
  prepareToLoadEvaluationPageOfOneStudent();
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
  loadingBlackBackgroundView_->setHidden(true);
}

void DetailViewController::handleReply(const ServiceReply& reply) {
  requestEnded();
  scrolledIndex_ = 0;
  const ClickerStatus status = clickerStatus(reply.json);
  if (status == ClickerStatus::Document) {
    if (reply.linkType == kSendAnswer) {
      handleSendReply(reply.json);
    } else {
      lastFeeds_ = reply.json;
      getClickersFromServerCallBack(reply.json);
    }
  } else if (status == ClickerStatus::Empty) {
    showEmptyState();
  } else {
    alertType_ = AlertType::NotFinished;
    cycle_.showReadFailureAlert();
  }
  forgetLostTextView();
}

void DetailViewController::forgetLostTextView() {
  // The tag of the box that was being edited is kept for one rebuild only: when no box of
  // the new page took the keyboard back, nothing is being edited any more.
  if (!currentSelectedTextView()) currentSelectedTextViewQuestionID_ = 0;
}

void DetailViewController::showEmptyState() {
  // After a send the page still shows the question that is gone; it goes with it.
  if (page_->scrollView().subviews().size() > 0) {
    answers_.reset();
    media_->reset();
    page_->clear();
  }
  emptyStateView_->setHidden(false);
}

void DetailViewController::getClickersFromServerCallBack(const Json& reply) {
  ClickerReading reading = ClickerDocument::read(reply);
  if (!reading) {
    alertType_ = AlertType::NotFinished;
    cycle_.showReadFailureAlert();
    return;
  }
  document_ = std::move(reading.document);
  const ClickerDocument& document = *document_;
  mainQuestionID_ = document.mainQuestionId().text;
  SessionStore& store = sessionStore();
  store.setObject(sessionKeys::questionID, Json(mainQuestionID_));
  store.synchronize();
  if (document.isPeerList()) {
    const PeerList& list = document.peerList();
    divideLinePosition_ = list.dividePosition;
    if (list.isGroup) partners_ = list.partners;
  } else {
    const ClickerSheet& sheet = document.sheet();
    voted_ = sheet.voted;
    confirmMessageType_ = sheet.confirmationType();
    if (sheet.showsGroupCard()) partners_ = sheet.partners;
    answers_.setSkipEmptyMultipleCheck(sheet.skipsEmptyMultipleCheck());
  }
  ClickerPageBuilder(*this, localizer()).build(document);
  clickerScrollView_->setContentOffset({0, scrolledIndex_});
}

// --- Blocks ---

void DetailViewController::addGroupInfo() {
  QuestionCardBuilder::addGroupInfo(*page_, partners_.size(), [this] { groupInfoButtonClicked(); });
}

void DetailViewController::showNeedGroupingAlert(std::string_view messageKey) {
  showAlert("您尚未分組", messageKey, {"返回", "開始分組"}, AlertType::NeedGrouping);
}

void DetailViewController::addQuestion(const QuestionCardContent& card,
                                       const ClickerQuestion* question) {
  QuestionCardBuilder::addQuestion(*page_, card);
  if (question) media_->addQuestionMedia(*question);
  if (question && question->imageUrl) {
    questionIDAndImageUrlDictionary_[question->id.text] = *question->imageUrl;
  }
}

void DetailViewController::addEndBackgroundImageView() {
  QuestionCardBuilder::addEndBackgroundImageView(*page_);
}

void DetailViewController::addChoiceQuestion(const ClickerQuestion& question) {
  answers_.addChoiceQuestion(
      question.id,
      question.multi ? ClickerAnswers::Choice::Multiple : ClickerAnswers::Choice::Single,
      question.restriction);
}

void DetailViewController::addOption(const ClickerQuestion& question, const ClickerOption& option) {
  answers_.addOption(option.id, question.id, option.other);
  if (option.imageUrl) optionIDAndImageUrlDictionary_[option.id.text] = *option.imageUrl;

  auto row = std::make_unique<OptionRowView>(textMeasurer(), page_->contentHeight(), option.label(),
                                             option.description);
  row->setTag(option.id.tag);
  OptionRowView* added = page_->add(std::move(row));
  page_->grow(added->frame().height());
  media_->addOptionPicture(*added, option);

  bool chosen = false;
  if (voted_) {
    chosen = question.storedAnswerChooses(option.id);
    added->setUserInteractionEnabled(false);
  } else {
    // The unsent copy is read again with every row, so that the choice is restored
    // once all the options it names are known.
    answers_.restoreChoice(question.id.text, unsent_.choice(question.id.text));
    chosen = answers_.isChosen(option.id.text);
    const bool multi = question.multi;
    added->on_tap = [this, added, multi] {
      if (multi) {
        clickMultiOption(*added);
      } else {
        clickOption(*added);
      }
    };
  }
  added->setChosen(chosen);
  if (chosen && option.other) {
    addOptionOtherTextView(*added, !voted_,
                           voted_ ? option.answer : unsent_.otherText(option.id.tag).value_or(""));
  }
}

void DetailViewController::addEssay(const ClickerQuestion& question) {
  answers_.addEssay(question.id);
  const std::string text = voted_ ? question.vote : unsent_.essayText(question.id.tag).value_or("");
  TextView* box = AnswerBox::build(*page_, page_->contentHeight(), question.id.tag, !voted_, text,
                                   textViewPlaceholder_, this);
  page_->grow(AnswerBox::kHeight);
  answers_.setBoxText(box->tag(), box->text());
  if (!voted_) refocusIfCurrent(*box);
}

void DetailViewController::addSendButton(std::string_view answeredTextKey) {
  QuestionCardBuilder::addSendButton(*page_, answeredTextKey, voted_,
                                     [this] { clickSendButton(); });
}

// --- Peer evaluation ---

void DetailViewController::addPeerRow(const PeerList& list, std::size_t index) {
  const PeerEntry& entry = list.entries.at(index);
  const std::string avatarUrl = entry.avatarUrl(
      std::string(sessionStore().objectForKey(sessionKeys::defaultAvatarUrl).textOr("")));
  peerEvaluation_.peerNameAndAvatarUrlDictionary[entry.id.text] = {entry.peerName, avatarUrl};
  PeerRowView* row = PeerRowsBuilder::addPeer(*page_, list, index);
  row->on_tap = [this, row] {
    if (row->kind() == PeerRowView::Kind::Mine) {
      clickMine(*row);
    } else {
      clickPeer(*row);
    }
  };
  row->avatarImageView()->setTag(entry.id.tag);
  loadAvatar(*row->avatarImageView(), avatarUrl);
}

void DetailViewController::clickPeer(PeerRowView& row) {
  // The page and the row go as the sub-page starts loading.
  peerEvaluation_.selectedPeerID = std::to_string(row.tag());
  getSpecificClickersFromServer(peerEvaluation_.selectedPeerID);
}

void DetailViewController::clickMine(PeerRowView& row) {
  peerEvaluation_.selectedPeerID = std::to_string(row.tag());
  getMyEvaluationResultFromServer(peerEvaluation_.selectedPeerID);
}

void DetailViewController::addPeerHeader(const ClickerSheet& sheet) {
  const PeerEvaluationState::Peer peer = peerEvaluation_.selectedPeer();
  PeerHeaderContent content;
  content.name = peer.name;
  content.avatarUrl = peer.avatarUrl;
  content.evaluated = sheet.voted;
  GradingPage::addOnePeerView(*page_, content);
  showHeaderAvatar(peer.avatarUrl);
}

void DetailViewController::addOwnResultHeader(const ClickerSheet& sheet) {
  const PeerEvaluationState::Peer peer = peerEvaluation_.selectedPeer();
  PeerHeaderContent content;
  content.name = peer.name;
  content.avatarUrl = peer.avatarUrl;
  content.isSelf = true;
  content.average = sheet.averagePoint;
  content.rank = sheet.rank;
  GradingPage::addOnePeerView(*page_, content);
  showHeaderAvatar(peer.avatarUrl);
}

void DetailViewController::showHeaderAvatar(const std::string& url) {
  ImageView* avatar = GradingPage::avatarImageView(*page_);
  if (!avatar) return;
  avatar->setTag(std::atoi(peerEvaluation_.selectedPeerID.c_str()));
  // The row that showed this avatar went with the peer list, and with it any download it
  // had started; the header starts afresh.
  avatars_.resetImageDownloadsInProgress();
  loadAvatar(*avatar, url);
}

void DetailViewController::addScoringSlider(const ClickerSheet& sheet,
                                            const ClickerQuestion& item) {
  peerEvaluation_.evaluationOptionsForOneQuestionID[item.id.text] = item.options;
  peerEvaluation_.evaluationScoreDescription = sheet.scoreDescription;
  const int top = ScoringSlider::topScore(item.options);
  const int stored = ScoringSlider::storedScore(item.options, item.vote);
  Slider* slider = ScoringSlider::add(*page_, item.id.tag, top, voted_, stored);
  if (voted_) {
    ScoringSlider::showScore(*page_, item.id.tag, stored,
                             peerEvaluation_.evaluationScoreDescription, true);
    return;
  }
  slider->on_value_changed = [this, slider] { sliderValueChanged(*slider); };
  // The starting score is the answer until the student moves the slider.
  applyScore(*slider);
}

void DetailViewController::sliderValueChanged(Slider& slider) {
  applyScore(slider);
  endEditing();
}

void DetailViewController::applyScore(Slider& slider) {
  const int score = ScoringSlider::scoreForValue(slider.value());
  slider.setValue(score);
  const std::string item = std::to_string(slider.tag());
  const auto scale = peerEvaluation_.evaluationOptionsForOneQuestionID.find(item);
  if (scale != peerEvaluation_.evaluationOptionsForOneQuestionID.end()) {
    if (const ClickerOption* option = ScoringSlider::optionForScore(scale->second, score)) {
      answers_.setChoice(item, option->id.text);
    }
  }
  ScoringSlider::showScore(*page_, slider.tag(), score, peerEvaluation_.evaluationScoreDescription,
                           false);
}

void DetailViewController::addResultRows(const ClickerQuestion& item) {
  EvaluationResultBuilder::addResultRows(*page_, item);
}

void DetailViewController::addReceivedComments(const ClickerQuestion& item) {
  EvaluationResultBuilder::addReceivedComments(*page_, item);
}

void DetailViewController::loadAvatar(ImageView& view, const std::string& url) {
  std::optional<std::string> source;
  if (!url.empty()) source = url;
  avatars_.lazyLoadingForSpecificImageView(view, source);
}

void DetailViewController::addOptionOtherTextView(const OptionRowView& row, bool editable,
                                                  const std::string& text) {
  const double top = row.frame().maxY();
  page_->redrawEverythingBelowY(top - 2, AnswerBox::kHeight, RedrawDirection::Down);
  TextView* box =
      AnswerBox::build(*page_, top, row.tag(), editable, text, textViewPlaceholder_, this, &row);
  answers_.setBoxText(box->tag(), box->text());
  if (editable) refocusIfCurrent(*box);
}

void DetailViewController::removeOptionOtherTextView(int optionTag) {
  AnswerBox::remove(*page_, optionTag);
}

void DetailViewController::refocusIfCurrent(TextView& box) {
  if (box.tag() == 0 || box.tag() != currentSelectedTextViewQuestionID_) return;
  if (isAppearing()) box.becomeFirstResponder();
}

// --- Answer entry ---

void DetailViewController::clickOption(OptionRowView& row) {
  const std::string option = std::to_string(row.tag());
  endEditing();
  OptionTap tap = answers_.tapSingle(option);
  if (tap.result == TapResult::Ignored) return;
  if (tap.previous != option) {
    // Every row of the question loses the selected look and every "other" box closes.
    std::vector<OptionRowView*> rows;
    for (const auto& child : clickerScrollView_->subviews()) {
      auto* other = dynamic_cast<OptionRowView*>(child.get());
      if (other && answers_.questionOfOption(std::to_string(other->tag())) == tap.question) {
        rows.push_back(other);
      }
    }
    for (OptionRowView* other : rows) {
      other->setChosen(false);
      if (answers_.isOther(std::to_string(other->tag()))) removeOptionOtherTextView(other->tag());
    }
    row.setChosen(true);
    if (answers_.isOther(option)) addOptionOtherTextView(row, true, "");
  }
  unsent_.saveChoice(tap.question, answers_.unsentValue(tap.question));
}

void DetailViewController::clickMultiOption(OptionRowView& row) {
  const std::string option = std::to_string(row.tag());
  endEditing();
  OptionTap tap = answers_.tapMultiple(option);
  switch (tap.result) {
    case TapResult::Ignored:
    case TapResult::Refused:
      return;
    case TapResult::Selected:
      row.setChosen(true);
      if (answers_.isOther(option)) addOptionOtherTextView(row, true, "");
      break;
    case TapResult::Deselected:
      row.setChosen(false);
      if (answers_.isOther(option)) removeOptionOtherTextView(row.tag());
      break;
  }
  unsent_.saveChoice(tap.question, answers_.unsentValue(tap.question));
}

void DetailViewController::tapBackgroundView() {
  endEditing();
}

void DetailViewController::textViewDidBeginEditing(TextView& textView) {
  if (textView.text() == textViewPlaceholder_) {
    textView.setText("");
    textView.setTextColor(AnswerBox::kTypedColor);
  }
  currentSelectedTextView_ = &textView;
  currentSelectedTextViewAlive_ = textView.lifetime();
  currentSelectedTextViewQuestionID_ = textView.tag();
}

void DetailViewController::textViewDidChange(TextView& textView) {
  unsent_.saveText(textView.tag(), textView.text());
  answers_.setBoxText(textView.tag(), textView.text());
}

void DetailViewController::textViewDidEndEditing(TextView& textView) {
  if (textView.text().empty()) {
    textView.setText(textViewPlaceholder_);
    textView.setTextColor(AnswerBox::kHintColor);
  }
  answers_.setBoxText(textView.tag(), textView.text());
  scrollBackKeyboardOffset();
  currentSelectedTextView_ = nullptr;
  currentSelectedTextViewAlive_.reset();
  currentSelectedTextViewQuestionID_ = 0;
}

void DetailViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
  DragDownReloadViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
  if (&scrollView == clickerScrollView_) endEditing();
}

TextView* DetailViewController::currentSelectedTextView() const {
  return currentSelectedTextViewAlive_.expired() ? nullptr : currentSelectedTextView_;
}

void DetailViewController::endEditing() {
  if (currentSelectedTextView()) application().endEditing();
}

// --- Keyboard ---

void DetailViewController::keyboardWillShow(Rect keyboardFrame) {
  if (!isAppearing()) return;
  const int bound = static_cast<int>(std::floor(keyboardFrame.y()));
  if (firstKeyboard_) {
    lastKeyboardBound_ = bound;
    firstKeyboard_ = false;
  }
  TextView* editing = currentSelectedTextView();
  if (!editing || editing->superview() != clickerScrollView_) return;
  if (lastKeyboardBound_ != bound) {
    lastKeyboardBound_ = bound;
    return;
  }
  const double offset = clickerScrollView_->contentOffset().y;
  delta_ = static_cast<int>(editing->frame().y() - offset) - bound + kKeyboardAllowance;
  if (delta_ >= 0) {
    clickerScrollView_->setContentOffset({0, offset + delta_}, true);
  }
}

void DetailViewController::scrollBackKeyboardOffset() {
  const double offset = clickerScrollView_->contentOffset().y;
  if (delta_ >= 1 && delta_ <= offset) {
    clickerScrollView_->setContentOffset({0, offset - delta_}, true);
  }
  delta_ = 0;
}

// --- Submission ---

void DetailViewController::clickSendButton() {
  stopAllPlayer();
  endEditing();
  for (const auto& child : clickerScrollView_->subviews()) {
    auto* box = dynamic_cast<TextView*>(child.get());
    if (box && box->tag() != 0) answers_.setBoxText(box->tag(), box->text());
  }
  if (std::optional<Incomplete> reason = answers_.check(localizer())) {
    showAlert(kIncompleteTitleKey, incompleteMessageKey(*reason), {kContinueAnsweringKey},
              AlertType::NotFinished);
    return;
  }
  showConfirmMessage();
}

void DetailViewController::showConfirmMessage() {
  loadingBlackBackgroundView_->setHidden(false);
  popUpView_->showFor(confirmMessageType_);
}

void DetailViewController::popUpCancelButtonClicked() {
  popUpView_->setHidden(true);
  loadingBlackBackgroundView_->setHidden(true);
}

void DetailViewController::popUpConfirmButtonClicked() {
  popUpView_->setHidden(true);
  sendAnswerToServer();
}

void DetailViewController::sendAnswerToServer() {
  SessionStore& store = sessionStore();
  std::string body = answers_.requestBody(store.objectForKey(sessionKeys::userID),
                                          store.objectForKey(sessionKeys::accessToken));
  cycle_.send(std::string(kSendAnswer),
              makeServiceRequest(store.objectForKey(sessionKeys::serverURL),
                                 endpoints::create_combo_clicker_result.name, std::move(body)));
}

void DetailViewController::handleSendReply(const Json& reply) {
  if (reply["pass"] == "NO") {
    showAlert("作答失敗", "教師已終止該題目作答", {"確定"}, AlertType::Finished);
    return;
  }
  const Json& each = reply["each"];
  if (each.isArray() && each.size() > 0 && !(each[0]["status"] == "OK")) {
    showAlert("修改失敗", "教師已禁止修改該題目", {"確定"}, AlertType::Finished);
    return;
  }
  reloadAllContents();
}

// --- Alerts and navigation ---

void DetailViewController::showAlert(std::string_view title, std::string_view message,
                                     std::vector<std::string_view> buttons, AlertType type) {
  alertType_ = type;
  AlertRequest alert;
  alert.title = tr(title);
  alert.message = tr(message);
  for (std::string_view button : buttons) alert.buttons.push_back(tr(button));
  alert.onDismiss = [weak = weak_from_this(), type](int buttonIndex) {
    if (auto self = std::static_pointer_cast<DetailViewController>(weak.lock()))
      self->alertDismissed(type, buttonIndex);
  };
  application().showAlert(std::move(alert));
}

void DetailViewController::alertDismissed(AlertType type, int buttonIndex) {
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
      if (NavigationController* nav = navigationController()) nav->popViewController(true);
      return;
    case AlertType::NotFinished:
    case AlertType::None:
      return;
  }
}

void DetailViewController::groupInfoButtonClicked() {
  if (partners_.size() == 0) return;
  performSegue("GoMyGroupInfo");
}

void DetailViewController::prepareForSegue(Segue& segue, const std::any&) {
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

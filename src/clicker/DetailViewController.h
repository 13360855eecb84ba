#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "clicker/ClickerAnswers.h"
#include "clicker/ClickerDocument.h"
#include "clicker/ClickerPage.h"
#include "clicker/ClickerPageBuilder.h"
#include "clicker/ConfirmPanel.h"
#include "clicker/PeerEvaluationState.h"
#include "clicker/QuestionMedia.h"
#include "clicker/QuestionPictureSource.h"
#include "clicker/UnsentAnswers.h"
#include "service/RequestCycle.h"
#include "toolkit/ActivityIndicator.h"
#include "toolkit/Label.h"
#include "toolkit/Signal.h"
#include "toolkit/TextView.h"
#include "ui/AvatarLoader.h"
#include "ui/DragDownReloadViewController.h"

namespace kavro {

class ImageView;
class OptionRowView;
class PeerRowView;
class Slider;

// The question tab of a course: the clicker the teacher is running, shown as one page of
// question cards, option rows and answer boxes, answered and sent from the same page.
//
// The screen fetches the current clicker each time it appears, on pull-down, on its
// reload and question tab buttons, after a "finished" alert and after a successful send;
// a fetch in flight keeps another from starting (reloadEnabled). Every reply rebuilds the
// page from scratch. An open question's choices and texts are written to the session
// store on every change and read back when the page is rebuilt, so unsent answers
// survive reloads and restarts; a locked question shows the service's stored answers.
class DetailViewController : public DragDownReloadViewController,
                             public TextViewDelegate,
                             private ClickerPageSink {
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

  // --- Answer entry ---
  void clickOption(OptionRowView& row);
  void clickMultiOption(OptionRowView& row);
  void tapBackgroundView();
  void textViewDidBeginEditing(TextView& textView) override;
  void textViewDidChange(TextView& textView) override;
  void textViewDidEndEditing(TextView& textView) override;
  void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) override;

  // --- Peer evaluation ---
  // A tap on a classmate's row opens the grading page of that answer; a tap on the own
  // row opens the student's evaluation result.
  void clickPeer(PeerRowView& row);
  void clickMine(PeerRowView& row);
  // The scoring slider of an item was let go: it snaps to a whole score, which becomes
  // the item's answer.
  void sliderValueChanged(Slider& slider);
  const PeerEvaluationState& peerEvaluation() const { return peerEvaluation_; }

  // --- Submission ---
  void clickSendButton();
  void showConfirmMessage();
  void popUpCancelButtonClicked();
  void popUpConfirmButtonClicked();
  void sendAnswerToServer();

  // --- Group card ---
  void groupInfoButtonClicked();

  // --- State, as the page and the tests read it ---
  bool reloadEnabled() const { return reloadEnabled_; }
  const Json& lastFeeds() const { return lastFeeds_; }
  const std::string& mainQuestionID() const { return mainQuestionID_; }
  bool voted() const { return voted_; }
  ConfirmationType confirmMessageType() const { return confirmMessageType_; }
  AlertType alertType() const { return alertType_; }
  bool isQuestionUnderEvaluation() const { return isQuestionUnderEvaluation_; }
  int divideLinePosition() const { return divideLinePosition_; }
  const Json& partners() const { return partners_; }
  const ClickerAnswers& answers() const { return answers_; }
  const std::string& linkType() const { return cycle_.linkType(); }
  int currentSelectedTextViewQuestionID() const { return currentSelectedTextViewQuestionID_; }
  TextView* currentSelectedTextView() const;
  bool firstKeyboard() const { return firstKeyboard_; }
  int lastKeyboardBound() const { return lastKeyboardBound_; }
  int delta() const { return delta_; }
  const std::string& textViewPlaceholder() const { return textViewPlaceholder_; }
  // Picture URLs by question and by option id, for the picture blocks.
  const std::map<std::string, std::string>& questionIDAndImageUrlDictionary() const {
    return questionIDAndImageUrlDictionary_;
  }
  const std::map<std::string, std::string>& optionIDAndImageUrlDictionary() const {
    return optionIDAndImageUrlDictionary_;
  }

  // --- Views ---
  Label* titleLable() const { return titleLable_; }
  ScrollView* clickerScrollView() const { return clickerScrollView_; }
  ClickerPage& page() { return *page_; }
  View* emptyStateView() const { return emptyStateView_; }
  Label* hintTitleLabel() const { return hintTitleLabel_; }
  Label* hintSubTitleLabel() const { return hintSubTitleLabel_; }
  ConfirmPanel* popUpView() const { return popUpView_; }
  View* loadingBlackBackgroundView() const { return loadingBlackBackgroundView_; }
  ActivityIndicator* activityIndicator() const { return activityIndicator_; }
  // The pictures and sounds of the page, with the full-screen picture viewer.
  QuestionMedia& media() { return *media_; }

 protected:
  bool peerEvaluationInProgress() const override { return isQuestionUnderEvaluation_; }
  // Stops every sound player of the page.
  virtual void stopAllPlayer();

 private:
  // ClickerPageSink: the blocks of the page.
  void addGroupInfo() override;
  void showNeedGroupingAlert(std::string_view messageKey) override;
  void addQuestion(const QuestionCardContent& card, const ClickerQuestion* question) override;
  void addEndBackgroundImageView() override;
  void addChoiceQuestion(const ClickerQuestion& question) override;
  void addOption(const ClickerQuestion& question, const ClickerOption& option) override;
  void addEssay(const ClickerQuestion& question) override;
  void addSendButton(std::string_view answeredTextKey) override;
  void addPeerRow(const PeerList& list, std::size_t index) override;
  void addOwnResultHeader(const ClickerSheet& sheet) override;
  void addPeerHeader(const ClickerSheet& sheet) override;
  void addScoringSlider(const ClickerSheet& sheet, const ClickerQuestion& item) override;
  void addResultRows(const ClickerQuestion& item) override;
  void addReceivedComments(const ClickerQuestion& item) override;
  // Shows the avatar at `url` in `view` (tagged with its peer's id) through the avatar
  // loader: at once when cached, else the placeholder while it downloads.
  void loadAvatar(ImageView& view, const std::string& url);
  // Snaps a scoring slider to a whole score and records it as the item's answer.
  void applyScore(Slider& slider);
  // The avatar of the selected peer in a sub-page's header.
  void showHeaderAvatar(const std::string& url);

  void handleReply(const ServiceReply& reply);
  void handleSendReply(const Json& reply);
  void requestEnded();
  void forgetLostTextView();
  void showEmptyState();
  void showAlert(std::string_view title, std::string_view message,
                 std::vector<std::string_view> buttons, AlertType type);
  void alertDismissed(AlertType type, int buttonIndex);
  void fetch(std::string linkType, const Endpoint& endpoint, const Json& value);

  // Inserts the free-text box of an "other" option directly under its row.
  void addOptionOtherTextView(const OptionRowView& row, bool editable, const std::string& text);
  void removeOptionOtherTextView(int optionTag);
  // Makes `box` the keyboard's again when it is the box that was being edited.
  void refocusIfCurrent(TextView& box);
  // Ends any editing, scrolling back what the keyboard moved.
  void endEditing();
  void keyboardWillShow(Rect keyboardFrame);
  void scrollBackKeyboardOffset();

  RequestCycle cycle_;
  std::unique_ptr<ClickerPage> page_;
  std::optional<ClickerDocument> document_;
  bool reloadEnabled_ = true;
  Json lastFeeds_;
  std::string mainQuestionID_;
  bool voted_ = false;
  ConfirmationType confirmMessageType_ = ConfirmationType::Plain;
  AlertType alertType_ = AlertType::None;
  bool isQuestionUnderEvaluation_ = false;
  int divideLinePosition_ = 0;
  Json partners_ = Json::array();
  double scrolledIndex_ = 0;
  ClickerAnswers answers_;
  UnsentAnswers unsent_;
  QuestionPictureSource pictureSource_;
  std::unique_ptr<QuestionMedia> media_;
  std::map<std::string, std::string> questionIDAndImageUrlDictionary_;
  std::map<std::string, std::string> optionIDAndImageUrlDictionary_;
  PeerEvaluationState peerEvaluation_;
  // The avatars of the peer rows and of a sub-page's header.
  AvatarLoader avatars_{context().imageCache, context().httpClient,
                        AvatarLoader::kStudentDefaultIcon};
  TextView* currentSelectedTextView_ = nullptr;
  std::weak_ptr<void> currentSelectedTextViewAlive_;
  int currentSelectedTextViewQuestionID_ = 0;
  bool firstKeyboard_ = true;
  int lastKeyboardBound_ = 0;
  int delta_ = 0;
  std::string textViewPlaceholder_;

  Label* titleLable_ = nullptr;
  ScrollView* clickerScrollView_ = nullptr;
  View* emptyStateView_ = nullptr;
  Label* hintTitleLabel_ = nullptr;
  Label* hintSubTitleLabel_ = nullptr;
  ActivityIndicator* activityIndicator_ = nullptr;
  View* loadingBlackBackgroundView_ = nullptr;
  ConfirmPanel* popUpView_ = nullptr;
  Subscription keyboardWillShow_;
};

}  // namespace kavro

#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScreenContext.h"
#include "clicker/ClickerAnswers.h"
#include "clicker/ClickerDocument.h"
#include "clicker/ClickerPage.h"
#include "clicker/ClickerPageBuilder.h"
#include "clicker/PeerEvaluationState.h"
#include "clicker/QuestionMedia.h"
#include "clicker/QuestionPictureSource.h"
#include "clicker/UnsentAnswers.h"
#include "toolkit/Signal.h"
#include "toolkit/TextView.h"
#include "toolkit/WeakViewPtr.h"
#include "ui/AvatarLoader.h"
#include "ui/ConfirmationPanel.h"
#include "ui/KeyboardAvoider.h"

namespace kavro {

class ImageView;
class OptionRowView;
class PeerRowView;
class Slider;

// How a page takes the student's hands.
enum class PageMode {
  // The live question: open questions are answered, their unsent copies kept in the
  // session store, and the page is sent after a confirmation.
  Editable,
  // A page that is only looked at (a question of the answer history): the stored answers
  // are shown, nothing reacts to a finger but the group card, the peer rows, the question
  // pictures and the sounds (an option's picture button sits in its row, which takes no
  // touches, as on an answered live page); no send button, no unsent copies read or
  // written, no keyboard.
  ReadOnly,
};

// The page of question cards, option rows, answer boxes, sliders and peer rows built from
// a clicker document on a screen's scrolling view, with everything the page itself keeps:
// the answer state, the unsent copies, the pictures and sounds, the avatars, the state of a
// peer evaluation, the box being edited with the keyboard rule, and the confirmation before
// sending. The screen that owns it fetches the documents and decides where the student goes;
// the page tells it through the callbacks below and never knows the screen.
//
// The scrolling view normally outlives the controller. Where the screen's tree goes first
// (a screen kept alive by a request in flight), the owner stops calling the controller, and
// the controller's destructor leaves the destroyed views alone. The owner builds it once its
// views exist, adds the overlays to its root view (installOverlays), and then, per reply,
// calls reset() or clear() before build().
class ClickerPageController : private ClickerPageSink, public TextViewDelegate {
 public:
  // The live page's keyboard rule: an edited box may sit 228 points below the keyboard's
  // top edge before the page scrolls; the scroll goes back within the offset, then is
  // forgotten.
  static constexpr KeyboardAvoider::Rule kKeyboardRule{
      228, KeyboardAvoider::ScrollBack::WithinOffset,
      KeyboardAvoider::AfterScrollBack::ForgetDelta};

  ClickerPageController(const ScreenContext& context, ScrollView& scrollView, PageMode mode);
  ~ClickerPageController() override;
  ClickerPageController(const ClickerPageController&) = delete;
  ClickerPageController& operator=(const ClickerPageController&) = delete;

  // --- What the page tells its owner ---
  // Whether the owner is on screen: a rebuilt box takes the keyboard back and the keyboard
  // moves the page only then. Unset reads as not on screen.
  std::function<bool()> is_visible;
  // The group card was tapped.
  std::function<void()> on_group_info;
  // The document needs a group the student does not have (never in read-only mode); the
  // page is built behind it.
  std::function<void(std::string_view messageKey)> on_need_grouping;
  // A classmate's row (the id of the answer to grade) or the student's own row (the id of
  // the own result) was tapped; the owner fetches that sub-page.
  std::function<void(const std::string& id)> on_open_peer;
  std::function<void(const std::string& id)> on_open_own_result;
  // The send button found the page incomplete.
  std::function<void(Incomplete reason)> on_incomplete;
  // The confirmation panel's confirm button: the panel is put away, the dimming layer stays
  // until endSending(); the owner sends answers().requestBody(...).
  std::function<void()> on_send_confirmed;

  // Adds the dimming layer with the confirmation panel (editable mode) and the picture
  // viewer on top of `root`, once.
  void installOverlays(View& root);

  // --- The page's life ---
  // Builds the blocks of `document` below what the page holds.
  void build(const ClickerDocument& document);
  // Everything goes for a new fetch: the blocks, the answers, the media, the peer rows'
  // state, the avatars' downloads and the keyboard's first notice. The tag of the box that
  // was being edited is kept, so that the rebuilt box with that tag takes the keyboard back.
  void reset();
  // Only the blocks with their answers and media go (a sub-page, an empty state).
  void clear();
  // After a reply: when no box of the rebuilt page took the keyboard back, nothing is
  // being edited any more.
  void forgetLostTextView();
  // The request the confirmation started has ended: the dimming layer goes.
  void endSending();
  // Pauses every sound of the page.
  void stopAllPlayer() { media_.stopAllPlayer(); }
  // Ends any editing, scrolling back what the keyboard moved.
  void endEditing();

  // The send button: ends editing and stops the sounds, then the incompleteness report or
  // the confirmation panel.
  void clickSendButton();

  // --- State ---
  PageMode mode() const { return mode_; }
  ClickerPage& page() { return page_; }
  const ClickerAnswers& answers() const { return answers_; }
  const PeerEvaluationState& peerEvaluation() const { return peerEvaluation_; }
  // The pictures and sounds of the page, with the full-screen picture viewer.
  QuestionMedia& media() { return media_; }
  const KeyboardAvoider& keyboard() const { return keyboard_; }
  KeyboardAvoider& keyboard() { return keyboard_; }
  // The tag of the box being edited (0: none); kept over one rebuild.
  int currentSelectedTextViewQuestionID() const { return currentSelectedTextViewQuestionID_; }
  TextView* currentSelectedTextView() const;

  // TextViewDelegate: the answer boxes.
  void textViewDidBeginEditing(TextView& textView) override;
  void textViewDidChange(TextView& textView) override;
  void textViewDidEndEditing(TextView& textView) override;

 private:
  // ClickerPageSink: the blocks that depend on the page's state.
  void addGroupInfo() override;
  void showNeedGroupingAlert(std::string_view messageKey) override;
  void addQuestionMedia(const ClickerQuestion& question) override;
  void addChoiceQuestion(const ClickerQuestion& question) override;
  void addOption(const ClickerQuestion& question, const ClickerOption& option) override;
  void endOptions(const ClickerQuestion& question) override;
  void addEssay(const ClickerQuestion& question) override;
  void addSendButton(std::string_view answeredTextKey) override;
  bool showsAnsweredMark() const override { return mode_ == PageMode::Editable; }
  void addPeerRow(const PeerList& list, std::size_t index) override;
  void addOwnResultHeader(const ClickerSheet& sheet) override;
  void addPeerHeader(const ClickerSheet& sheet) override;
  void addScoringSlider(const ClickerSheet& sheet, const ClickerQuestion& item) override;

  // Whether the answers on the page are fixed: a locked question, or a read-only page.
  bool locked() const { return voted_ || mode_ == PageMode::ReadOnly; }
  bool visible() const { return is_visible && is_visible(); }
  void installPageTap();
  void keyboardWillShow(Rect keyboardFrame);
  // Inserts the free-text box of an "other" option directly under its row.
  void addOptionOtherTextView(const OptionRowView& row, bool editable, const std::string& text);
  // Makes `box` the keyboard's again when it is the box that was being edited.
  void refocusIfCurrent(TextView& box);
  void clickOption(OptionRowView& row);
  void clickMultiOption(OptionRowView& row);
  void clickPeer(PeerRowView& row);
  void clickMine(PeerRowView& row);
  // Shows the avatar at `url` in `view` (tagged with its peer's id) through the avatar
  // loader: at once when cached, else the placeholder while it downloads.
  void loadAvatar(ImageView& view, const std::string& url);
  // The avatar of the selected peer in a sub-page's header.
  void showHeaderAvatar(const std::string& url);
  // Snaps a scoring slider to a whole score and records it as the item's answer.
  void applyScore(Slider& slider);
  void popUpCancelButtonClicked();
  void popUpConfirmButtonClicked();

  Application& application_;
  SessionStore& sessionStore_;
  ScrollView& scrollView_;
  // The page's views go with the screen's tree, which a screen kept alive by a request in
  // flight may outlive; the controller then must not touch them any more.
  WeakViewPtr<ScrollView> scrollViewAlive_;
  const PageMode mode_;
  ClickerPage page_;
  ClickerAnswers answers_;
  UnsentAnswers unsent_;
  QuestionPictureSource pictureSource_;
  QuestionMedia media_;
  PeerEvaluationState peerEvaluation_;
  // The avatars of the peer rows and of a sub-page's header.
  AvatarLoader avatars_;
  KeyboardAvoider keyboard_{kKeyboardRule};
  ConfirmationPanel* confirmation_ = nullptr;
  Subscription keyboardWillShow_;

  // What the document being shown says about the whole page.
  bool voted_ = false;
  ConfirmationType confirmationType_ = ConfirmationType::Plain;
  std::size_t partnerCount_ = 0;
  std::string textViewPlaceholder_;
  // The rows of the choice question being built, in option order.
  std::vector<OptionRowView*> optionRows_;

  WeakViewPtr<TextView> currentSelectedTextView_;
  int currentSelectedTextViewQuestionID_ = 0;
};

}  // namespace kavro

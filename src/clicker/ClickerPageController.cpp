/*
 * Serves as the page builder's sink and holds the state of one shown clicker page: the answers,
 * the unsent copies kept in the session store, the option rows waiting for their chosen look,
 * media, avatars and the peer-evaluation lookups. build() first records the voted flag,
 * confirmation type and partner count from the document, then lets the builder call back in page
 * order; clear() and reset() drop that state and the page's views before the next build. Taps on
 * options, slider moves and typing update the answers and save an unsent copy. The send button
 * gathers every box's text, checks completeness and opens the confirmation panel. Screens react
 * through the on_* callbacks; only an editable page installs the page tap, keyboard handling and
 * confirmation panel, and a read-only page has no send button.
 */
#include "clicker/ClickerPageController.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "app/SessionKeys.h"
#include "clicker/AnswerBox.h"
#include "clicker/ConfirmationWording.h"
#include "clicker/GradingPage.h"
#include "clicker/OptionRowView.h"
#include "clicker/PeerRowView.h"
#include "clicker/PeerRowsBuilder.h"
#include "clicker/QuestionCardBuilder.h"
#include "clicker/ScoringSlider.h"
#include "platform/Localizer.h"
#include "toolkit/GestureRecognizer.h"
#include "toolkit/ImageView.h"
#include "toolkit/Slider.h"
#include "ui/DragDownReloadViewController.h"

namespace kavro {

ClickerPageController::ClickerPageController(const ScreenContext& context, ScrollView& scrollView,
                                             PageMode mode)
    : application_(context.application),
      sessionStore_(context.sessionStore),
      scrollView_(scrollView),
      scrollViewAlive_(&scrollView),
      mode_(mode),
      page_(scrollView, context.application.localizer(), context.application.textMeasurer()),
      unsent_(context.sessionStore),
      pictureSource_(context.imageCache, context.httpClient),
      media_(page_, context.mediaPlayerFactory, pictureSource_,
             DragDownReloadViewController::kAccentColor),
      avatars_(context.imageCache, context.httpClient, AvatarLoader::kStudentDefaultIcon),
      textViewPlaceholder_(context.application.tr(kAnswerHintKey)) {
  // Opening the media viewer ends any typing first, like other taps on the page.
  media_.on_end_editing = [this] { endEditing(); };
  // Only an editable page ends editing on a tap and moves a box clear of the keyboard.
  if (mode_ == PageMode::Editable) {
    installPageTap();
    keyboardWillShow_ =
        application_.subscribeKeyboardWillShow([this](Rect frame) { keyboardWillShow(frame); });
  }
}

ClickerPageController::~ClickerPageController() {
  // When scrollViewAlive_ is empty the children are not touched at all.
  if (!scrollViewAlive_) return;
  // The boxes may outlive the controller by a moment (they go with the screen's views).
  for (const auto& child : scrollView_.subviews()) {
    auto* box = dynamic_cast<TextView*>(child.get());
    // Only boxes still pointing at this controller are detached; a box with another delegate is
    // left as it is.
    if (box && box->textDelegate() == this) box->setTextDelegate(nullptr);
  }
}

void ClickerPageController::installPageTap() {
  auto tap = std::make_unique<TapGestureRecognizer>(1, 1);
  // The tapped view still gets its touch, so option rows and buttons keep working under this tap.
  tap->setCancelsTouchesInView(false);
  tap->addTarget([this](GestureRecognizer& recognizer) {
    // A tap inside an answer box is the box's own: it starts or keeps its editing.
    Point at = recognizer.locationInView(&scrollView_);
    View* hit = scrollView_.hitTest(at);
    // Walks up from the hit view to the scrolling view, so a tap on any part inside an editable
    // box counts as the box's.
    for (View* v = hit; v && v != &scrollView_; v = v->superview()) {
      if (auto* box = dynamic_cast<TextView*>(v); box && box->isEditable()) return;
    }
    endEditing();
  });
  scrollView_.addGestureRecognizer(std::move(tap));
}

void ClickerPageController::installOverlays(View& root) {
  if (mode_ == PageMode::Editable) {
    // The panel sits on the root view, outside the scrolling page, so clear() leaves it in place
    // and reset() only hides it.
    confirmation_ = root.addSubview(std::make_unique<ConfirmationPanel>());
    confirmation_->on_cancel = [this] { popUpCancelButtonClicked(); };
    confirmation_->on_confirm = [this] { popUpConfirmButtonClicked(); };
  }
  media_.installViewer(root);
}

// --- The page's life ---

void ClickerPageController::build(const ClickerDocument& document) {
  if (document.isPeerList()) {
    const PeerList& list = document.peerList();
    // A peer list is never voted and confirms plainly; its partners count only for a group list.
    voted_ = false;
    confirmationType_ = ConfirmationType::Plain;
    partnerCount_ = list.isGroup ? list.partners.size() : 0;
  } else {
    const ClickerSheet& sheet = document.sheet();
    voted_ = sheet.voted;
    confirmationType_ = sheet.confirmationType();
    partnerCount_ = sheet.showsGroupCard() ? sheet.partners.size() : 0;
    // Set before building so the later completeness check knows whether a quiz may leave a
    // multiple-choice item empty.
    answers_.setSkipEmptyMultipleCheck(sheet.skipsEmptyMultipleCheck());
  }
  // The builder calls back into this controller as its sink, so the state set above is in place
  // for every block.
  ClickerPageBuilder(page_, *this).build(document);
}

void ClickerPageController::reset() {
  voted_ = false;
  confirmationType_ = ConfirmationType::Plain;
  partnerCount_ = 0;
  // Beyond what clear() drops, a reset also forgets the peer selection, avatar downloads, the
  // edited box and the keyboard's offset.
  peerEvaluation_.reset();
  avatars_.resetImageDownloadsInProgress();
  currentSelectedTextView_.reset();
  keyboard_.reset();
  if (confirmation_) confirmation_->hidePanel();
  clear();
}

void ClickerPageController::clear() {
  answers_.reset();
  // optionRows_ points at rows owned by the scrolling view, so it is emptied before page_.clear()
  // removes them.
  optionRows_.clear();
  media_.reset();
  page_.clear();
}

void ClickerPageController::forgetLostTextView() {
  // When the edited box no longer exists, its question id is forgotten so a rebuilt box with that
  // tag is not refocused.
  if (!currentSelectedTextView()) currentSelectedTextViewQuestionID_ = 0;
}

void ClickerPageController::endSending() {
  if (confirmation_) confirmation_->hide();
}

TextView* ClickerPageController::currentSelectedTextView() const {
  return currentSelectedTextView_.get();
}

void ClickerPageController::endEditing() {
  // The application is asked to end editing only while a box is being edited.
  if (currentSelectedTextView()) application_.endEditing();
}

// --- Blocks ---

void ClickerPageController::addGroupInfo() {
  QuestionCardBuilder::addGroupInfo(page_, partnerCount_, [this] {
    if (on_group_info) on_group_info();
  });
}

void ClickerPageController::showNeedGroupingAlert(std::string_view messageKey) {
  // Only an editable page shows the alert; otherwise the page is built without it.
  if (mode_ == PageMode::Editable && on_need_grouping) on_need_grouping(messageKey);
}

void ClickerPageController::addQuestionMedia(const ClickerQuestion& question) {
  media_.addQuestionMedia(question);
}

void ClickerPageController::addChoiceQuestion(const ClickerQuestion& question) {
  answers_.addChoiceQuestion(
      question.id,
      question.multi ? ClickerAnswers::Choice::Multiple : ClickerAnswers::Choice::Single,
      question.restriction);
  // Starts the batch of rows for this question, which endOptions takes over.
  optionRows_.clear();
}

void ClickerPageController::addOption(const ClickerQuestion& question,
                                      const ClickerOption& option) {
  answers_.addOption(option.id, question.id, option.other);
  // The row is placed at the current content height, and the page then grows by the row's height.
  auto row = std::make_unique<OptionRowView>(page_.textMeasurer(), page_.contentHeight(),
                                             option.label(), option.description);
  row->setTag(option.id.tag);
  OptionRowView* added = page_.add(std::move(row));
  page_.grow(added->frame().height());
  media_.addOptionPicture(*added, option);
  optionRows_.push_back(added);
  // A locked row takes no taps and gets no handler; its chosen look comes from the stored answer
  // in endOptions.
  if (locked()) {
    added->setUserInteractionEnabled(false);
    return;
  }
  const bool multi = question.multi;
  // The handler belongs to the row, so the captured row pointer is valid whenever it runs.
  added->on_tap = [this, added, multi] {
    if (multi) {
      clickMultiOption(*added);
    } else {
      clickOption(*added);
    }
  };
}

void ClickerPageController::endOptions(const ClickerQuestion& question) {
  // The unsent copy may name any option of the question, so it is read once they are all
  // known; then every row shows whether it is chosen.
  if (!locked()) answers_.restoreChoice(question.id.text, unsent_.choice(question.id.text));
  const std::vector<OptionRowView*> rows = std::exchange(optionRows_, {});
  // Rows and options are matched by position, stopping at the shorter list.
  for (std::size_t i = 0; i < rows.size() && i < question.options.size(); ++i) {
    const ClickerOption& option = question.options[i];
    OptionRowView& row = *rows[i];
    // A locked page shows the stored answer; an open one the answer restored from the unsent copy.
    const bool chosen =
        locked() ? question.storedAnswerChooses(option.id) : answers_.isChosen(option.id.text);
    row.setChosen(chosen);
    // Only a chosen "other" option gets its free-text box: read-only with the stored text when
    // locked, editable with the unsent text otherwise.
    if (!chosen || !option.other) continue;
    if (locked()) {
      addOptionOtherTextView(row, false, option.answer);
    } else {
      addOptionOtherTextView(row, true, unsent_.otherText(option.id.tag).value_or(""));
    }
  }
}

void ClickerPageController::addEssay(const ClickerQuestion& question) {
  answers_.addEssay(question.id);
  std::string text;
  // A voted page shows the sent answer, an editable unvoted page its unsent copy, any other page
  // an empty box.
  if (voted_) {
    text = question.vote;
  } else if (mode_ == PageMode::Editable) {
    text = unsent_.essayText(question.id.tag).value_or("");
  }
  const bool editable = !locked();
  TextView* box = AnswerBox::build(page_, page_.contentHeight(), question.id.tag, editable, text,
                                   textViewPlaceholder_, this);
  page_.grow(AnswerBox::kHeight);
  // The answers take the box's text as built, so a restored unsent copy counts without more
  // typing.
  answers_.setBoxText(box->tag(), box->text());
  // A rebuilt box for the question being edited takes the focus back.
  if (editable) refocusIfCurrent(*box);
}

void ClickerPageController::addSendButton(std::string_view answeredTextKey) {
  // A read-only page has no send button.
  if (mode_ == PageMode::ReadOnly) return;
  QuestionCardBuilder::addSendButton(page_, answeredTextKey, voted_, [this] { clickSendButton(); });
}

void ClickerPageController::addOptionOtherTextView(const OptionRowView& row, bool editable,
                                                   const std::string& text) {
  const double top = row.frame().maxY();
  // Makes room under the row; the margin of 2 plus the 1 inside means a row ending at 300 moves
  // every child whose top is beyond 299.
  page_.redrawEverythingBelowY(top - 2, AnswerBox::kHeight, RedrawDirection::Down);
  TextView* box =
      AnswerBox::build(page_, top, row.tag(), editable, text, textViewPlaceholder_, this, &row);
  answers_.setBoxText(box->tag(), box->text());
  if (editable) refocusIfCurrent(*box);
}

void ClickerPageController::refocusIfCurrent(TextView& box) {
  // Tag 0 stands for no question and never matches; focus is taken only while the screen is
  // visible.
  if (box.tag() == 0 || box.tag() != currentSelectedTextViewQuestionID_) return;
  if (visible()) box.becomeFirstResponder();
}

// --- Peer evaluation ---

void ClickerPageController::addPeerRow(const PeerList& list, std::size_t index) {
  const PeerEntry& entry = list.entries.at(index);
  const std::string avatarUrl = entry.avatarUrl(
      std::string(sessionStore_.objectForKey(sessionKeys::defaultAvatarUrl).textOr("")));
  // Kept by the answer page's id so the grading or own-result header can show the same name and
  // avatar later.
  peerEvaluation_.peerNameAndAvatarUrlDictionary[entry.id.text] = {entry.peerName, avatarUrl};
  PeerRowView* row = PeerRowsBuilder::addPeer(page_, list, index);
  row->on_tap = [this, row] {
    if (row->kind() == PeerRowView::Kind::Mine) {
      clickMine(*row);
    } else {
      clickPeer(*row);
    }
  };
  // The avatar view carries the entry's tag, as the header avatar later carries the selected peer
  // id.
  row->avatarImageView()->setTag(entry.id.tag);
  loadAvatar(*row->avatarImageView(), avatarUrl);
}

void ClickerPageController::clickPeer(PeerRowView& row) {
  // The page and the row go as the sub-page starts loading.
  peerEvaluation_.selectedPeerID = std::to_string(row.tag());
  if (on_open_peer) on_open_peer(peerEvaluation_.selectedPeerID);
}

void ClickerPageController::clickMine(PeerRowView& row) {
  peerEvaluation_.selectedPeerID = std::to_string(row.tag());
  if (on_open_own_result) on_open_own_result(peerEvaluation_.selectedPeerID);
}

void ClickerPageController::addPeerHeader(const ClickerSheet& sheet) {
  // The header shows the peer chosen on the list, with the name and avatar that addPeerRow
  // remembered.
  const PeerEvaluationState::Peer peer = peerEvaluation_.selectedPeer();
  PeerHeaderContent content;
  content.name = peer.name;
  content.avatarUrl = peer.avatarUrl;
  content.evaluated = sheet.voted;
  GradingPage::addOnePeerView(page_, content);
  showHeaderAvatar(peer.avatarUrl);
}

void ClickerPageController::addOwnResultHeader(const ClickerSheet& sheet) {
  const PeerEvaluationState::Peer peer = peerEvaluation_.selectedPeer();
  PeerHeaderContent content;
  content.name = peer.name;
  content.avatarUrl = peer.avatarUrl;
  content.isSelf = true;
  content.average = sheet.averagePoint;
  content.rank = sheet.rank;
  GradingPage::addOnePeerView(page_, content);
  showHeaderAvatar(peer.avatarUrl);
}

void ClickerPageController::showHeaderAvatar(const std::string& url) {
  ImageView* avatar = GradingPage::avatarImageView(page_);
  if (!avatar) return;
  // atoi of the selected id restores the tag that the row's avatar had.
  avatar->setTag(std::atoi(peerEvaluation_.selectedPeerID.c_str()));
  // The row that showed this avatar went with the peer list, and with it any download it
  // had started; the header starts afresh.
  avatars_.resetImageDownloadsInProgress();
  loadAvatar(*avatar, url);
}

void ClickerPageController::loadAvatar(ImageView& view, const std::string& url) {
  std::optional<std::string> source;
  if (!url.empty()) source = url;
  avatars_.lazyLoadingForSpecificImageView(view, source);
}

void ClickerPageController::addScoringSlider(const ClickerSheet& sheet,
                                             const ClickerQuestion& item) {
  // Options and score descriptions are kept so applyScore can map a slider value back to an
  // option.
  peerEvaluation_.evaluationOptionsForOneQuestionID[item.id.text] = item.options;
  peerEvaluation_.evaluationScoreDescription = sheet.scoreDescription;
  const int top = ScoringSlider::topScore(item.options);
  const int stored = ScoringSlider::storedScore(item.options, item.vote);
  if (mode_ == PageMode::ReadOnly) {
    // It stands where the stored grading put it; without one it only shows the scale.
    ScoringSlider::add(page_, item.id.tag, top, ScoringSlider::State::Fixed,
                       voted_ ? stored : ScoringSlider::startScore(top));
    if (voted_) {
      ScoringSlider::showScore(page_, item.id.tag, stored,
                               peerEvaluation_.evaluationScoreDescription, true);
    }
    return;
  }
  Slider* slider = ScoringSlider::add(
      page_, item.id.tag, top, voted_ ? ScoringSlider::State::Locked : ScoringSlider::State::Open,
      stored);
  // A locked slider shows the stored score and gets no handler, so it cannot change the answer.
  if (voted_) {
    ScoringSlider::showScore(page_, item.id.tag, stored, peerEvaluation_.evaluationScoreDescription,
                             true);
    return;
  }
  slider->on_value_changed = [this, slider] {
    applyScore(*slider);
    endEditing();
  };
  // The starting score is the answer until the student moves the slider.
  applyScore(*slider);
}

void ClickerPageController::applyScore(Slider& slider) {
  // The value is turned into a score and written back, so the slider rests on that score.
  const int score = ScoringSlider::scoreForValue(slider.value());
  slider.setValue(score);
  // The slider's tag is the item id, so its text keys both the item's options and its answer.
  const std::string item = std::to_string(slider.tag());
  const auto scale = peerEvaluation_.evaluationOptionsForOneQuestionID.find(item);
  if (scale != peerEvaluation_.evaluationOptionsForOneQuestionID.end()) {
    // A score with no matching option leaves the answer as it was, though the label still shows
    // the score.
    if (const ClickerOption* option = ScoringSlider::optionForScore(scale->second, score)) {
      answers_.setChoice(item, option->id.text);
    }
  }
  ScoringSlider::showScore(page_, slider.tag(), score, peerEvaluation_.evaluationScoreDescription,
                           false);
}

// --- Answer entry ---

void ClickerPageController::clickOption(OptionRowView& row) {
  const std::string option = std::to_string(row.tag());
  endEditing();
  OptionTap tap = answers_.tapSingle(option);
  if (tap.result == TapResult::Ignored) return;
  // Tapping the already chosen option changes no look, but the unsent copy is still saved below.
  if (tap.previous != option) {
    // Every row of the question loses the selected look and every "other" box closes.
    std::vector<OptionRowView*> rows;
    // Rows are found among the page's children, since optionRows_ is emptied once a question's
    // rows are done.
    for (const auto& child : scrollView_.subviews()) {
      auto* other = dynamic_cast<OptionRowView*>(child.get());
      if (other && answers_.questionOfOption(std::to_string(other->tag())) == tap.question) {
        rows.push_back(other);
      }
    }
    for (OptionRowView* other : rows) {
      other->setChosen(false);
      // A deselected "other" option loses its free-text box, which moves the content below back
      // up.
      if (answers_.isOther(std::to_string(other->tag()))) AnswerBox::remove(page_, other->tag());
    }
    row.setChosen(true);
    if (answers_.isOther(option)) addOptionOtherTextView(row, true, "");
  }
  unsent_.saveChoice(tap.question, answers_.unsentValue(tap.question));
}

void ClickerPageController::clickMultiOption(OptionRowView& row) {
  const std::string option = std::to_string(row.tag());
  endEditing();
  OptionTap tap = answers_.tapMultiple(option);
  // A refused tap, one beyond the selection limit, changes nothing and saves nothing.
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
      if (answers_.isOther(option)) AnswerBox::remove(page_, row.tag());
      break;
  }
  unsent_.saveChoice(tap.question, answers_.unsentValue(tap.question));
}

void ClickerPageController::textViewDidBeginEditing(TextView& textView) {
  // A box showing the placeholder is emptied and recoloured for typing; textViewDidEndEditing puts
  // the placeholder back on an empty box.
  if (textView.text() == textViewPlaceholder_) {
    textView.setText("");
    textView.setTextColor(AnswerBox::kTypedColor);
  }
  currentSelectedTextView_ = &textView;
  currentSelectedTextViewQuestionID_ = textView.tag();
}

void ClickerPageController::textViewDidChange(TextView& textView) {
  // Each change saves an unsent copy under the box's tag and updates the answer at once.
  unsent_.saveText(textView.tag(), textView.text());
  answers_.setBoxText(textView.tag(), textView.text());
}

void ClickerPageController::textViewDidEndEditing(TextView& textView) {
  if (textView.text().empty()) {
    textView.setText(textViewPlaceholder_);
    textView.setTextColor(AnswerBox::kHintColor);
  }
  answers_.setBoxText(textView.tag(), textView.text());
  // Undoes the scrolling done for the keyboard before the box is forgotten.
  keyboard_.scrollBack(scrollView_);
  currentSelectedTextView_.reset();
  currentSelectedTextViewQuestionID_ = 0;
}

void ClickerPageController::keyboardWillShow(Rect keyboardFrame) {
  if (!visible()) return;
  TextView* editing = currentSelectedTextView();
  // Only a box sitting directly on the scrolling view is passed; any other box, or none, passes
  // null.
  const View* child = editing && editing->superview() == &scrollView_ ? editing : nullptr;
  keyboard_.keyboardWillShow(keyboardFrame, scrollView_, child);
}

// --- Submission ---

void ClickerPageController::clickSendButton() {
  stopAllPlayer();
  endEditing();
  // Boxes are read once more before the check, so the last text typed counts; tag 0 marks a box
  // tied to no question.
  for (const auto& child : scrollView_.subviews()) {
    auto* box = dynamic_cast<TextView*>(child.get());
    if (box && box->tag() != 0) answers_.setBoxText(box->tag(), box->text());
  }
  // An incomplete answer goes to the screen's callback, and no panel opens.
  if (std::optional<Incomplete> reason = answers_.check(page_.localizer())) {
    if (on_incomplete) on_incomplete(*reason);
    return;
  }
  if (confirmation_) confirmation_->show(confirmationContent(page_.localizer(), confirmationType_));
}

void ClickerPageController::popUpCancelButtonClicked() {
  // Cancel hides the whole overlay at once; confirm hides only the panel and leaves the rest until
  // endSending().
  confirmation_->hide();
}

void ClickerPageController::popUpConfirmButtonClicked() {
  confirmation_->hidePanel();
  if (on_send_confirmed) on_send_confirmed();
}

}  // namespace kavro

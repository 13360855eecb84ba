#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Localizer.h"
#include "service/Json.h"

namespace kavro {

// An identifier of the clicker document (a question, item, option or peer) as the page
// uses it: its decimal text, the key of every answer map, and the same value as the
// integer tag of the views that show it. The service sends identifiers as decimal texts
// or as JSON integers; both read the same, and `text` is always the canonical decimal
// form of `tag` ("012" and 12 both give "12"), so a tag turned back into text finds the
// same map entry. A readable identifier is never 0, which tags use for "none".
struct ClickerId {
  std::string text;
  int tag = 0;

  // The identifier in `value`, or nothing when it is absent, not a whole decimal (a
  // fraction, an exponent, spaces, any other kind), outside the 32-bit range, or 0.
  static std::optional<ClickerId> read(const Json& value);

  friend bool operator==(const ClickerId&, const ClickerId&) = default;
};

// The kind of a question card; each kind has a fixed label (a localisation key).
enum class QuestionKind {
  PeerEvaluation,  // "同儕互評": the peer list
  SingleChoice,    // "單選題"
  MultipleChoice,  // "多選題"
  Essay,           // "問答題"
  QuestionSet,     // "題組"
  QuizSet,         // "測驗題組"
  Scoring,         // "評分": a choice item graded with a slider, or its result histogram
  Comment,         // "評論": an essay item graded with a comment, or the comments received
};

// The localisation key of a kind ("單選題") and its shown text.
std::string_view kindKey(QuestionKind kind);
std::string kindLabel(const Localizer& localizer, QuestionKind kind);
// The title of item `number` (from 1) of a question set: "%d.%@" with the shown kind.
std::string itemTitle(const Localizer& localizer, int number, QuestionKind kind);

// A picture or sound URL worth loading: present and none of "", "0" and "<null>".
bool isUsableUrl(const std::optional<std::string>& url);

// The selection limit of a multiple-choice question. Only limits whose type is a text
// other than "NO" and whose number reads as an integer are kept; anything else means no
// limit. Every kept limit refuses a choice beyond `number` when tapped; "MOST" and
// "MUST" are also checked before sending.
struct ClickRestriction {
  std::string type;  // "MOST", "MUST", or another text the service may add
  int number = 0;    // `restrict_num`; 0 refuses every choice

  bool isMost() const { return type == "MOST"; }
  bool isMust() const { return type == "MUST"; }
  friend bool operator==(const ClickRestriction&, const ClickRestriction&) = default;
};

// One option of a choice question or item.
struct ClickerOption {
  ClickerId id;
  std::string description;
  // The label shown before the text, `index` followed by "." ("1."); in a scoring item
  // `index` is the score the option stands for.
  std::string index;
  std::optional<std::string> imageUrl;
  bool other = false;  // choosing it opens a free-text box
  std::string answer;  // the stored free text of an "other" option
  // Evaluation result only: how many peers gave this score, and the score.
  std::optional<int> votes;
  std::optional<int> points;

  std::string label() const { return index + "."; }
  // The index as a whole number (a score scale compares them as integers).
  std::optional<int> indexValue() const;
};

// A single question, or one item of a question set. The keys that only an item or only
// a result carries are empty elsewhere.
struct ClickerQuestion {
  ClickerId id;
  QuestionKind kind = QuestionKind::SingleChoice;
  std::string description;
  std::optional<std::string> imageUrl;
  std::optional<std::string> soundUrl;
  std::optional<ClickRestriction> restriction;
  bool multi = false;  // `is_multi` is "YES"
  bool essay = false;  // `is_essay` is not "NO"
  // The stored answer: the chosen option id of a single choice (or of a scoring
  // slider), or the text of an essay; "" when none.
  std::string vote;
  // The stored answer of a multiple choice: the chosen option ids, as texts.
  std::vector<std::string> votes;
  // The options of a choice question, in order; empty for an essay.
  std::vector<ClickerOption> options;

  // Items only.
  int number = 0;                     // position in the set, from 1
  std::optional<int> scores;          // points of the item in a quiz
  std::string averagePoint;           // result of a scoring item (decimal text)
  std::vector<std::string> comments;  // result of a comment item: the comments received

  bool isChoice() const { return !essay; }
  // "%d.%@" of the number and the kind, for an item.
  std::string title(const Localizer& localizer) const { return itemTitle(localizer, number, kind); }
  // Whether the stored answer chooses `option` (single or multiple choice).
  bool storedAnswerChooses(const ClickerId& option) const;
};

// How a question set is shown.
enum class SetMode {
  Answering,  // the student answers it
  Grading,    // one peer's answer, opened for grading inside an evaluation
  Result,     // the student's own evaluation result
};

// The confirmation panel shown before sending.
enum class ConfirmationType {
  Plain,       // the answer cannot be changed later
  Editable,    // `is_reanswer`: changes are allowed until the question closes
  Evaluation,  // a grading of a peer
};

// Shape B: a question or a question set, under `clicker`.
struct ClickerSheet {
  bool voted = false;               // answered and locked
  bool canBeModified = false;       // `already_answered_and_can_be_modified`
  bool isEvaluationResult = false;  // reply of `my_evaluation_result`
  Json partners = Json::array();    // handed unchanged to the group screens
  Json groupId;                     // `group_id` as sent
  bool needsGrouping = false;       // `group_id` reads "0"

  // The question (`question` of `clicker`): the single question itself, or the set,
  // whose items are in `items`.
  ClickerQuestion question;
  bool isCombo = false;  // `is_combo` is not "NO"
  bool isReanswer = false;
  bool isGroup = false;
  bool isQuiz = false;
  std::optional<std::string> belongEvaluation;  // as sent; "0" and absent mean none
  std::string averagePoint;                     // result: the student's average
  std::string rank;                             // result: the student's rank
  std::vector<std::string> scoreDescription;    // element n-1 describes score n
  std::vector<ClickerQuestion> items;

  SetMode mode() const;
  // The set's card kind: "測驗題組" for a quiz, "題組" otherwise.
  QuestionKind setKind() const {
    return isQuiz ? QuestionKind::QuizSet : QuestionKind::QuestionSet;
  }
  // The sum of the items' `scores` (absent counts 0): the score of a quiz's card.
  std::int64_t quizScore() const;
  // A quiz being answered may leave a multiple-choice item empty.
  bool skipsEmptyMultipleCheck() const { return isCombo && isQuiz && mode() == SetMode::Answering; }
  // The group card and the need-grouping alert apply (not to a page opened for grading;
  // an evaluation result shows the alert but no card).
  bool showsGroupCard() const;
  bool showsNeedGroupingAlert() const;
  // Localisation key of the send button's answered text: "已作答", "已評論" for a
  // grading page, "" (no send button) for an evaluation result.
  std::string_view answeredTextKey() const;
  ConfirmationType confirmationType() const;
  // Every question on the page that takes an answer, in page order: the single question,
  // or the items of the set.
  std::vector<const ClickerQuestion*> answerable() const;
};

// One entry of a peer list: a classmate's answer to grade, or the student's own.
struct PeerEntry {
  ClickerId id;  // the answer page's question id; also the row's tag
  std::string peerName;
  std::optional<std::string> profileIcon;
  bool isMine = false;
  bool isEvaluated = false;  // JSON true, 1 or "YES"
  std::string belongUser;    // the author's user id as text; "" when absent
  Json raw;                  // the entry as sent

  // The avatar to show: `profile_icon`, or `defaultAvatar` when it is absent.
  std::string avatarUrl(const std::string& defaultAvatar) const;
};

// Shape A: the peer list of an evaluation (`is_evaluation` "YES").
struct PeerList {
  ClickerId id;
  std::string title;
  // Entries before the "組內互評" header; 0 when there is none.
  int dividePosition = 0;
  std::vector<PeerEntry> entries;
  bool isGroup = false;
  Json partners = Json::array();
  Json groupId;
  bool needsGrouping = false;  // `group_id` reads "0"

  bool hasDivideHeader() const {
    return dividePosition > 0 && static_cast<std::size_t>(dividePosition) <= entries.size();
  }
};

// What the `status` of a clicker reply asks the screen to do.
enum class ClickerStatus {
  Document,  // "OK"
  Empty,     // "No Running Clicker" or "The Question is deleted": the empty state
  Failure,   // anything else: the load-failure alert
};
ClickerStatus clickerStatus(const Json& reply);

struct ClickerReading;

// A read-only, typed view of a clicker document: the reply of `current_clicker`,
// `one_clicker` or `my_evaluation_result`. Reading is liberal in kinds (an identifier
// as text or integer, an integer field as number or numeric text; a flag or a text of
// another kind reads as absent) and strict where the page would otherwise go wrong: an
// identifier the page needs (as a key and a view tag) that does not read makes the
// whole reply unreadable. Reading does not look at `status`; see clickerStatus().
class ClickerDocument {
 public:
  static ClickerReading read(const Json& reply);

  bool isPeerList() const { return peerList_.has_value(); }
  // The peer list of shape A; only when isPeerList().
  const PeerList& peerList() const { return *peerList_; }
  // The clicker of shape B; only when !isPeerList().
  const ClickerSheet& sheet() const { return *sheet_; }

  // The page's `mainQuestionID`: the evaluation's or the question's id.
  const ClickerId& mainQuestionId() const;

  // The reply as it came, for the blocks that read it themselves.
  const Json& reply() const { return reply_; }

 private:
  ClickerDocument() = default;
  friend class ClickerDocumentReader;

  Json reply_;
  std::optional<PeerList> peerList_;
  std::optional<ClickerSheet> sheet_;
};

// The outcome of reading a reply: the document, or why it cannot be shown (the screen
// shows its load-failure alert then).
struct ClickerReading {
  std::optional<ClickerDocument> document;
  std::string failure;  // e.g. "clicker.question.combos[1].options[0].id: not a whole decimal"

  explicit operator bool() const { return document.has_value(); }
};

}  // namespace kavro

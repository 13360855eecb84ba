#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "clicker/ClickerDocument.h"
#include "service/Json.h"

namespace kavro {

// The hint an empty answer box shows, as real text in the box (a localisation key).
inline constexpr std::string_view kAnswerHintKey = "請在此作答";
// The incompleteness alert: title and button (localisation keys).
inline constexpr std::string_view kIncompleteTitleKey = "作答不完全";
inline constexpr std::string_view kContinueAnsweringKey = "繼續作答";

// Why a page cannot be sent yet, in the order in which they win.
enum class Incomplete {
  Mismatch,    // a "MUST" question holds another number of choices than required
  Over,        // a "MOST" question holds more choices than allowed
  Unanswered,  // a question, essay or chosen "other" option has no answer
};
// The message of the incompleteness alert (a localisation key).
std::string_view incompleteMessageKey(Incomplete reason);

// The four parallel arrays of a submission, each a run of "&name[]=value" pieces with
// the values already escaped for the form body. They always hold one piece each per
// question of the page, so the service pairs them correctly.
struct AnswerArrays {
  std::string types;
  std::string questionIds;
  std::string optionIds;
  std::string optionAnswers;
};

// What a tap on an option row did.
enum class TapResult {
  Selected,    // the option is now chosen
  Deselected,  // the option was chosen and no longer is (multiple choice)
  Refused,     // the selection limit is reached; nothing changed
  Ignored,     // the option is not on the page
};

struct OptionTap {
  TapResult result = TapResult::Ignored;
  std::string question;  // the owning question's id; "" when ignored
  // Single choice: the option chosen before the tap ("" when none); it gets the
  // unselected look and loses its free-text box. It may be the tapped option itself.
  std::string previous;
};

// The answer state of a question page: what the student chose and typed, per question
// in page order, with the bookkeeping that the option rows and text boxes need. The
// screen registers every question while it builds the page, reports taps and typing,
// and collects the state into the submission's form body.
//
// Keys are identifier texts (ClickerId::text); a view tag turned into text with
// std::to_string is the same key.
class ClickerAnswers {
 public:
  enum class Choice { Single, Multiple };
  using Value = std::variant<std::string, std::vector<std::string>>;

  // Empties everything (a new page).
  void reset();

  // --- Building the page, in page order ---
  // A choice question or item (or a scoring slider, as Single): its answer starts empty.
  void addChoiceQuestion(const ClickerId& question, Choice choice,
                         const std::optional<ClickRestriction>& restriction = std::nullopt);
  // An option row of a choice question added before.
  void addOption(const ClickerId& option, const ClickerId& question, bool other);
  // An essay or comment box; its text starts empty.
  void addEssay(const ClickerId& question);
  // A quiz may leave multiple-choice items empty.
  void setSkipEmptyMultipleCheck(bool skip) { skipEmptyMultipleCheck_ = skip; }

  // Restores an open question's choices from its unsent copy (the "temp_%@" value):
  // a text that is one of the question's options for a single choice, a list of them
  // for a multiple choice (a lone text is taken as a list of one). Ids that are not
  // options of the question are dropped. Returns whether anything was restored.
  bool restoreChoice(const std::string& question, const Json& unsent);
  // Sets a choice directly (the scoring slider, tests).
  void setChoice(const std::string& question, Value value);

  // --- Taps and typing ---
  OptionTap tapSingle(const std::string& option);
  // Refused when the option is not chosen yet and the question's restriction (of any
  // type) already holds `number` choices.
  OptionTap tapMultiple(const std::string& option);
  // The text of an essay box (tag = question id) or an "other" box (tag = option id),
  // as the box holds it, hint included.
  void setBoxText(int tag, std::string text);
  void setBoxText(const std::string& id, std::string text);

  // --- Reading ---
  const Value* choice(const std::string& question) const;
  bool isChosen(const std::string& option) const;
  bool isOther(const std::string& option) const;
  // The question or item that owns an option; "" when unknown.
  std::string questionOfOption(const std::string& option) const;
  std::optional<ClickRestriction> restriction(const std::string& question) const;
  // The box text under a tag's id; "" when none was set.
  const std::string& boxText(const std::string& id) const;
  // The value to store as the unsent copy "temp_%@" of a question: the chosen option id
  // (text) or the list of them.
  Json unsentValue(const std::string& question) const;
  // Choice questions, then essays, each in page order.
  const std::vector<std::string>& choiceQuestions() const { return choiceOrder_; }
  const std::vector<std::string>& essays() const { return essayOrder_; }

  // --- Sending ---
  // The first reason, by priority, why the page may not be sent; nothing when complete.
  std::optional<Incomplete> check(const Localizer& localizer) const;
  // The four arrays: every choice question in page order, then every essay box in page
  // order. A chosen "other" option's answer is its box text; several on one multiple
  // choice are joined with a line break, in choosing order.
  AnswerArrays collect() const;
  // The whole body of `create_combo_clicker_result`.
  std::string requestBody(const Json& userID, const Json& accessToken) const;

 private:
  struct Question {
    Choice choice = Choice::Single;
    Value value;
    std::optional<ClickRestriction> restriction;
    std::vector<std::string> options;  // in page order
  };

  static bool isUnanswered(const Localizer& localizer, const std::string& text);
  // The "other" texts of the chosen options of a question, in choosing order.
  std::vector<std::string> otherTexts(const Question& question) const;

  std::map<std::string, Question> questions_;
  std::vector<std::string> choiceOrder_;
  std::vector<std::string> essayOrder_;
  std::map<std::string, std::string> optionToQuestion_;
  std::set<std::string> otherOptions_;
  std::map<std::string, std::string> boxTexts_;
  bool skipEmptyMultipleCheck_ = false;
};

}  // namespace kavro

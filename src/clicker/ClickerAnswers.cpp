/*
 * Keeps a question page's answers: choice values, "other" and essay box texts, and the
 * option-to-question map that taps need. The screen registers questions and their options, then
 * essays, in page order, and choiceOrder_ and essayOrder_ keep that order for checking and
 * sending. Taps go through tapSingle or tapMultiple, and each hands off to the other when the
 * question's kind differs. check scans every question to pick the highest-priority reason, and
 * collect walks the same order to build the four form arrays that requestBody formats.
 */
#include "clicker/ClickerAnswers.h"

#include <algorithm>
#include <utility>

#include "platform/Localizer.h"
#include "service/Endpoints.h"
#include "service/FormBody.h"

namespace kavro {

namespace {

constexpr std::string_view kNoAnswer = "NO_ANSWER";

// Each piece has the form "&name[]=value" with an escaped value. For example, name "question_ids"
// and value "12" give "&question_ids[]=12".
void appendPiece(std::string& part, std::string_view name, std::string_view value) {
  part.append("&").append(name).append("[]=").append(escapeFormValue(value));
}

// {"3","5"} joined with "," gives "3,5". An empty list gives "".
std::string join(const std::vector<std::string>& texts, std::string_view separator) {
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) joined.append(separator);
    joined.append(texts[i]);
  }
  return joined;
}

bool contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// A lasting empty string, so boxText can return a reference for ids that have no text.
const std::string kEmpty;

}  // namespace

// Maps each reason to its localisation key. The return after the switch is reached only for a
// value outside the enumerators.
std::string_view incompleteMessageKey(Incomplete reason) {
  switch (reason) {
    case Incomplete::Mismatch:
      return "多選題已選項目不符合數量規定";
    case Incomplete::Over:
      return "多選題已選項目超過數量限制";
    case Incomplete::Unanswered:
      return "請確認每一題都有作答";
  }
  return "請確認每一題都有作答";
}

// Assigning a fresh object clears every map and order list and resets the skip flag.
void ClickerAnswers::reset() {
  *this = ClickerAnswers();
}

void ClickerAnswers::addChoiceQuestion(const ClickerId& question, Choice choice,
                                       const std::optional<ClickRestriction>& restriction) {
  // Registering a question again keeps its place in choiceOrder_ but resets its kind, answer,
  // restriction and option list.
  auto [it, added] = questions_.try_emplace(question.text);
  if (added) choiceOrder_.push_back(question.text);
  Question& entry = it->second;
  entry.choice = choice;
  // The variant alternative must match the kind, because the tap, check and collect code reads it
  // with std::get according to the kind.
  if (choice == Choice::Multiple) {
    entry.value = std::vector<std::string>();
  } else {
    entry.value = std::string();
  }
  entry.restriction = restriction;
  entry.options.clear();
}

void ClickerAnswers::addOption(const ClickerId& option, const ClickerId& question, bool other) {
  auto it = questions_.find(question.text);
  // An option whose question has not been added yet is dropped, so questions must be registered
  // before their options.
  if (it == questions_.end()) return;
  if (!contains(it->second.options, option.text)) it->second.options.push_back(option.text);
  // If the same option id is registered under a second question, the later owner replaces the
  // earlier one.
  optionToQuestion_[option.text] = question.text;
  if (other) otherOptions_.insert(option.text);
}

void ClickerAnswers::addEssay(const ClickerId& question) {
  // A repeated essay keeps its place and its current text.
  if (!contains(essayOrder_, question.text)) essayOrder_.push_back(question.text);
  boxTexts_.try_emplace(question.text);
}

bool ClickerAnswers::restoreChoice(const std::string& question, const Json& unsent) {
  auto it = questions_.find(question);
  if (it == questions_.end()) return false;
  Question& entry = it->second;
  // Only the question's own options come back, each once.
  auto ownOption = [&entry](const Json& value) -> std::optional<std::string> {
    std::optional<ClickerId> id = ClickerId::read(value);
    if (!id || !contains(entry.options, id->text)) return std::nullopt;
    return id->text;
  };
  // A single choice needs the unsent value itself to be one of the question's own option ids.
  // Otherwise the current answer is left unchanged.
  if (entry.choice == Choice::Single) {
    std::optional<std::string> option = ownOption(unsent);
    if (!option) return false;
    entry.value = *option;
    return true;
  }
  // For example, with options 5 and 9, an unsent value [5, "5", 9] restores {"5","9"}: both forms
  // of 5 read to the same canonical text and are kept once.
  std::vector<std::string> chosen;
  if (unsent.isArray()) {
    for (const Json& element : unsent.items()) {
      std::optional<std::string> option = ownOption(element);
      if (option && !contains(chosen, *option)) chosen.push_back(*option);
    }
  } else if (std::optional<std::string> option = ownOption(unsent)) {
    chosen.push_back(*option);
  }
  // A multiple answer is replaced even when nothing was restored, which leaves it empty.
  bool restored = !chosen.empty();
  entry.value = std::move(chosen);
  return restored;
}

void ClickerAnswers::setChoice(const std::string& question, Value value) {
  auto it = questions_.find(question);
  // Unknown questions are ignored. The value is stored as given.
  if (it != questions_.end()) it->second.value = std::move(value);
}

// An unknown option returns an Ignored tap with an empty question. A multiple-choice owner is
// passed to tapMultiple, and tapMultiple passes single-choice owners back, so either entry point
// serves any option.
OptionTap ClickerAnswers::tapSingle(const std::string& option) {
  OptionTap tap;
  auto owner = optionToQuestion_.find(option);
  if (owner == optionToQuestion_.end()) return tap;
  Question& entry = questions_.at(owner->second);
  if (entry.choice == Choice::Multiple) return tapMultiple(option);
  tap.question = owner->second;
  // Tapping the option that is already chosen keeps it chosen: a single choice is never
  // deselected. In that case `previous` equals the tapped option.
  tap.previous = std::get<std::string>(entry.value);
  entry.value = option;
  tap.result = TapResult::Selected;
  return tap;
}

OptionTap ClickerAnswers::tapMultiple(const std::string& option) {
  OptionTap tap;
  auto owner = optionToQuestion_.find(option);
  if (owner == optionToQuestion_.end()) return tap;
  Question& entry = questions_.at(owner->second);
  if (entry.choice == Choice::Single) return tapSingle(option);
  tap.question = owner->second;
  auto& chosen = std::get<std::vector<std::string>>(entry.value);
  // A tap on an already chosen option always deselects it, even when the limit is reached.
  auto found = std::find(chosen.begin(), chosen.end(), option);
  if (found != chosen.end()) {
    chosen.erase(found);
    tap.result = TapResult::Deselected;
  } else if (entry.restriction &&
             static_cast<long long>(chosen.size()) >= entry.restriction->number) {
    tap.result = TapResult::Refused;
  } else {
    chosen.push_back(option);
    tap.result = TapResult::Selected;
  }
  return tap;
}

void ClickerAnswers::setBoxText(int tag, std::string text) {
  // Tag 42 becomes the key "42", the same text ClickerId gives that id.
  setBoxText(std::to_string(tag), std::move(text));
}

void ClickerAnswers::setBoxText(const std::string& id, std::string text) {
  boxTexts_[id] = std::move(text);
}

// The pointer refers into questions_ and lasts while the question stays registered and the object
// is not reset.
const ClickerAnswers::Value* ClickerAnswers::choice(const std::string& question) const {
  auto it = questions_.find(question);
  return it == questions_.end() ? nullptr : &it->second.value;
}

bool ClickerAnswers::isChosen(const std::string& option) const {
  auto owner = optionToQuestion_.find(option);
  if (owner == optionToQuestion_.end()) return false;
  const Value& value = questions_.at(owner->second).value;
  if (const auto* single = std::get_if<std::string>(&value)) return *single == option;
  return contains(std::get<std::vector<std::string>>(value), option);
}

bool ClickerAnswers::isOther(const std::string& option) const {
  return otherOptions_.contains(option);
}

std::string ClickerAnswers::questionOfOption(const std::string& option) const {
  auto owner = optionToQuestion_.find(option);
  return owner == optionToQuestion_.end() ? std::string() : owner->second;
}

std::optional<ClickRestriction> ClickerAnswers::restriction(const std::string& question) const {
  auto it = questions_.find(question);
  return it == questions_.end() ? std::nullopt : it->second.restriction;
}

const std::string& ClickerAnswers::boxText(const std::string& id) const {
  auto it = boxTexts_.find(id);
  return it == boxTexts_.end() ? kEmpty : it->second;
}

// An unknown question gives a default Json. A single choice gives its text, possibly "". A
// multiple choice gives an array in choosing order.
Json ClickerAnswers::unsentValue(const std::string& question) const {
  const Value* value = choice(question);
  if (!value) return Json();
  if (const auto* single = std::get_if<std::string>(value)) return Json(*single);
  Json list = Json::array();
  for (const std::string& option : std::get<std::vector<std::string>>(*value)) {
    list.push_back(Json(option));
  }
  return list;
}

// The box holds its hint as real text, so a box still showing the key or its localised form counts
// as empty.
bool ClickerAnswers::isUnanswered(const Localizer& localizer, const std::string& text) {
  return text.empty() || text == kAnswerHintKey ||
         text == localizer.localizedString(kAnswerHintKey);
}

// An empty single choice is skipped so that "" is never looked up as an option. An "other" box's
// text is stored under the option id.
std::vector<std::string> ClickerAnswers::otherTexts(const Question& question) const {
  std::vector<std::string> texts;
  auto addIfOther = [&](const std::string& option) {
    if (isOther(option)) texts.push_back(boxText(option));
  };
  if (const auto* single = std::get_if<std::string>(&question.value)) {
    if (!single->empty()) addIfOther(*single);
  } else {
    for (const std::string& option : std::get<std::vector<std::string>>(question.value)) {
      addIfOther(option);
    }
  }
  return texts;
}

// The flags are gathered over the whole page, so the highest-priority reason wins whatever the
// question order. For example, a MUST-3 question with two choices and an empty essay give
// Mismatch.
std::optional<Incomplete> ClickerAnswers::check(const Localizer& localizer) const {
  bool unanswered = false;
  bool over = false;
  bool mismatch = false;
  for (const std::string& id : choiceOrder_) {
    const Question& question = questions_.at(id);
    if (const auto* single = std::get_if<std::string>(&question.value)) {
      if (single->empty()) unanswered = true;
    } else {
      const auto& chosen = std::get<std::vector<std::string>>(question.value);
      auto count = static_cast<long long>(chosen.size());
      // The skip flag only lifts the empty check for multiple choices. A MUST-2 question with no
      // choices is still a mismatch, and an empty single choice is always unanswered.
      if (chosen.empty() && !skipEmptyMultipleCheck_) unanswered = true;
      if (question.restriction) {
        // Over and mismatch also mark the page unanswered. Their own flags make them win in the
        // priority order below.
        if (question.restriction->isMost() && count > question.restriction->number) {
          unanswered = over = true;
        }
        if (question.restriction->isMust() && count != question.restriction->number) {
          unanswered = mismatch = true;
        }
      }
    }
    for (const std::string& text : otherTexts(question)) {
      if (isUnanswered(localizer, text)) unanswered = true;
    }
  }
  for (const std::string& id : essayOrder_) {
    if (isUnanswered(localizer, boxText(id))) unanswered = true;
  }
  if (mismatch) return Incomplete::Mismatch;
  if (over) return Incomplete::Over;
  if (unanswered) return Incomplete::Unanswered;
  return std::nullopt;
}

// Each choice question adds exactly one piece to every array, then each essay does the same. An
// empty single choice sends an empty option id, and a multiple choice sends its ids joined by
// commas, such as "3,5".
AnswerArrays ClickerAnswers::collect() const {
  AnswerArrays arrays;
  for (const std::string& id : choiceOrder_) {
    const Question& question = questions_.at(id);
    appendPiece(arrays.questionIds, "question_ids", id);
    std::vector<std::string> others = otherTexts(question);
    if (const auto* single = std::get_if<std::string>(&question.value)) {
      arrays.types.append("&types[]=choice");
      appendPiece(arrays.optionIds, "option_ids", *single);
    } else {
      arrays.types.append("&types[]=choices");
      appendPiece(arrays.optionIds, "option_ids",
                  join(std::get<std::vector<std::string>>(question.value), ","));
    }
    // One answer piece per question, whatever number of "other" options it has chosen.
    appendPiece(arrays.optionAnswers, "option_answers",
                others.empty() ? std::string(kNoAnswer) : join(others, "\n"));
  }
  // An essay sends its box text both as the option id and as the answer.
  for (const std::string& id : essayOrder_) {
    const std::string& text = boxText(id);
    arrays.types.append("&types[]=essay");
    appendPiece(arrays.questionIds, "question_ids", id);
    appendPiece(arrays.optionIds, "option_ids", text);
    appendPiece(arrays.optionAnswers, "option_answers", text);
  }
  return arrays;
}

// The six values fill the endpoint's body format in this order: the user, the token, then the four
// arrays.
std::string ClickerAnswers::requestBody(const Json& userID, const Json& accessToken) const {
  AnswerArrays arrays = collect();
  return formatBody(endpoints::create_combo_clicker_result.bodyFormat,
                    {userID, accessToken, BodyValue::fixed(std::move(arrays.types)),
                     BodyValue::fixed(std::move(arrays.questionIds)),
                     BodyValue::fixed(std::move(arrays.optionIds)),
                     BodyValue::fixed(std::move(arrays.optionAnswers))});
}

}  // namespace kavro

/*
 * Turns a service reply into a ClickerDocument: a peer-evaluation list when "is_evaluation" reads
 * "YES", otherwise a question sheet with either one question or a set of numbered items. Every
 * identifier is normalised to an int tag and its canonical decimal text, so stored answers compare
 * with option ids. Reading stops at the first identifier that cannot be used and reports its JSON
 * path and the problem. The sheet also derives the page mode, quiz score, card and alert choices,
 * and labels from the flags it read.
 */
#include "clicker/ClickerDocument.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/Localizer.h"
#include "service/Decimal.h"
#include "service/FormBody.h"

namespace kavro {

namespace {

// The reasons an identifier can be rejected; describe turns each into the words of the failure
// text.
enum class IdProblem { None, Absent, NotWhole, OutOfRange, Zero };

// Reads an identifier; `out` is set only when there is no problem.
IdProblem readIdentifier(const Json& value, ClickerId& out) {
  // A JSON number must be whole and fit in 64 bits. A text is parsed by hand, so "-12" reads as
  // -12, while "", "-", "+12", " 12" and "1.0" are NotWhole.
  std::optional<std::int64_t> whole;
  if (const Decimal* number = value.number()) {
    if (!number->isInteger()) return IdProblem::NotWhole;
    whole = number->toInt64();
    if (!whole) return IdProblem::OutOfRange;
  } else if (const std::string* text = value.text()) {
    // A decimal text: an optional minus and digits, nothing else.
    std::string_view digits = *text;
    bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    if (digits.empty()) return IdProblem::NotWhole;
    std::int64_t magnitude = 0;
    bool tooLarge = false;
    // magnitude never exceeds 999,999,999,999 here, so the multiplication cannot overflow int64.
    for (char ch : digits) {
      if (ch < '0' || ch > '9') return IdProblem::NotWhole;
      // Past eleven digits the value is out of range whatever follows; stop growing it.
      if (magnitude > 99'999'999'999) {
        tooLarge = true;
      } else {
        magnitude = magnitude * 10 + (ch - '0');
      }
    }
    if (tooLarge) return IdProblem::OutOfRange;
    whole = negative ? -magnitude : magnitude;
  } else {
    // A missing or null value is Absent. Booleans, arrays and objects are NotWhole.
    return value.isAbsent() || value.isNull() ? IdProblem::Absent : IdProblem::NotWhole;
  }
  // For example, "3000000000" fits int64 but not int, so it is OutOfRange.
  if (*whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max()) {
    return IdProblem::OutOfRange;
  }
  // Zero is rejected, including "-0".
  if (*whole == 0) return IdProblem::Zero;
  out.tag = static_cast<int>(*whole);
  // The text is canonical: "007" becomes tag 7 with text "7".
  out.text = std::to_string(out.tag);
  return IdProblem::None;
}

// Gives the words of a failure such as "clicker.question.id: absent".
std::string_view describe(IdProblem problem) {
  switch (problem) {
    case IdProblem::None:
      return "readable";
    case IdProblem::Absent:
      return "absent";
    case IdProblem::NotWhole:
      return "not a whole decimal";
    case IdProblem::OutOfRange:
      return "outside the 32-bit range";
    case IdProblem::Zero:
      return "0";
  }
  return "unreadable";
}

bool isYes(const Json& flag) {
  return flag == "YES";
}

// Only a JSON text counts here; a number gives nothing.
std::optional<std::string> readText(const Json& value) {
  if (const std::string* text = value.text()) return *text;
  return std::nullopt;
}

// A text, or a number in its decimal form (keys that carry numbers in some replies).
std::string readTextOrNumber(const Json& value) {
  if (const std::string* text = value.text()) return *text;
  if (const Decimal* number = value.number()) return number->toString();
  return {};
}

// An integer field: a JSON number or a numeric text, whole and within int.
std::optional<int> readInteger(const Json& value) {
  // "12" and 12 both read as 12. "12.5", an unparsable text, or a value outside int gives nothing.
  std::optional<Decimal> number;
  if (const Decimal* n = value.number()) {
    number = *n;
  } else if (const std::string* text = value.text()) {
    number = Decimal::fromString(*text);
  }
  if (!number || !number->isInteger()) return std::nullopt;
  std::optional<std::int64_t> whole = number->toInt64();
  if (!whole || *whole < std::numeric_limits<int>::min() ||
      *whole > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(*whole);
}

// Accepts a boolean, an integer equal to 1, or "YES". For example, true, 1 and "YES" are true, and
// 2 is false.
bool readTruth(const Json& value) {
  if (auto b = value.boolean()) return *b;
  if (auto n = value.int64()) return *n == 1;
  return isYes(value);
}

// For example, {"restrict_type":"MUST","restrict_num":"2"} gives MUST with 2. A non-object, a
// missing type, the type "NO" or an unreadable number gives no restriction.
std::optional<ClickRestriction> readRestriction(const Json& value) {
  if (!value.isObject()) return std::nullopt;
  std::optional<std::string> type = readText(value["restrict_type"]);
  std::optional<int> number = readInteger(value["restrict_num"]);
  if (!type || *type == "NO" || !number) return std::nullopt;
  return ClickRestriction{*type, *number};
}

// "0" (as text or number) means no group; an absent `group_id` does not.
bool readsZero(const Json& value) {
  return textForm(value) == "0";
}

}  // namespace

// Any identifier problem gives nothing here; the reason is not kept.
std::optional<ClickerId> ClickerId::read(const Json& value) {
  ClickerId id;
  if (readIdentifier(value, id) != IdProblem::None) return std::nullopt;
  return id;
}

// Returns the localisation key for each kind, and "" only for a value outside the enumerators.
std::string_view kindKey(QuestionKind kind) {
  switch (kind) {
    case QuestionKind::PeerEvaluation:
      return "同儕互評";
    case QuestionKind::SingleChoice:
      return "單選題";
    case QuestionKind::MultipleChoice:
      return "多選題";
    case QuestionKind::Essay:
      return "問答題";
    case QuestionKind::QuestionSet:
      return "題組";
    case QuestionKind::QuizSet:
      return "測驗題組";
    case QuestionKind::Scoring:
      return "評分";
    case QuestionKind::Comment:
      return "評論";
  }
  return "";
}

std::string kindLabel(const Localizer& localizer, QuestionKind kind) {
  return localizer.localizedString(kindKey(kind));
}

// Item 3 of a kind gives "3." followed by that kind's localised label.
std::string itemTitle(const Localizer& localizer, int number, QuestionKind kind) {
  return std::to_string(number) + "." + kindLabel(localizer, kind);
}

// Rejects a missing or empty URL and the texts "0" and "<null>".
bool isUsableUrl(const std::optional<std::string>& url) {
  return url && !url->empty() && *url != "0" && *url != "<null>";
}

// index is kept as read text, so "2" gives 2, and "" or "2.5" gives nothing.
std::optional<int> ClickerOption::indexValue() const {
  return readInteger(Json(index));
}

// Both sides are canonical id texts. A multiple choice looks in votes, a single one compares vote.
bool ClickerQuestion::storedAnswerChooses(const ClickerId& option) const {
  if (multi) return std::find(votes.begin(), votes.end(), option.text) != votes.end();
  return vote == option.text;
}

// The result flag wins. Otherwise any belong_evaluation other than "0" means grading, and a
// missing one means answering.
SetMode ClickerSheet::mode() const {
  if (isEvaluationResult) return SetMode::Result;
  if (belongEvaluation && *belongEvaluation != "0") return SetMode::Grading;
  return SetMode::Answering;
}

// Items without a score count as 0.
std::int64_t ClickerSheet::quizScore() const {
  std::int64_t sum = 0;
  for (const ClickerQuestion& item : items) sum += item.scores.value_or(0);
  return sum;
}

bool ClickerSheet::showsGroupCard() const {
  bool grading = belongEvaluation && *belongEvaluation != "0";
  return !grading && isGroup && !isEvaluationResult;
}

bool ClickerSheet::showsNeedGroupingAlert() const {
  bool grading = belongEvaluation && *belongEvaluation != "0";
  return !grading && isGroup && needsGrouping;
}

// A single question always shows the answered key. A set in result mode shows "", and a set being
// graded shows its own key.
std::string_view ClickerSheet::answeredTextKey() const {
  if (!isCombo) return "已作答";
  switch (mode()) {
    case SetMode::Result:
      return "";
    case SetMode::Grading:
      return "已評論";
    case SetMode::Answering:
      break;
  }
  return "已作答";
}

ConfirmationType ClickerSheet::confirmationType() const {
  if (isCombo && mode() == SetMode::Grading) return ConfirmationType::Evaluation;
  return isReanswer ? ConfirmationType::Editable : ConfirmationType::Plain;
}

// A single question yields itself. A set yields its items but not its own card. The pointers point
// into this sheet.
std::vector<const ClickerQuestion*> ClickerSheet::answerable() const {
  std::vector<const ClickerQuestion*> out;
  if (!isCombo) {
    out.push_back(&question);
    return out;
  }
  out.reserve(items.size());
  for (const ClickerQuestion& item : items) out.push_back(&item);
  return out;
}

std::string PeerEntry::avatarUrl(const std::string& defaultAvatar) const {
  return profileIcon ? *profileIcon : defaultAvatar;
}

// A missing status or any other status is a failure.
ClickerStatus clickerStatus(const Json& reply) {
  const Json& status = reply["status"];
  if (status == "OK") return ClickerStatus::Document;
  if (status == "No Running Clicker" || status == "The Question is deleted") {
    return ClickerStatus::Empty;
  }
  return ClickerStatus::Failure;
}

// A read document holds exactly one of the two, since the reader sets either the peer list or the
// sheet.
const ClickerId& ClickerDocument::mainQuestionId() const {
  return peerList_ ? peerList_->id : sheet_->question.id;
}

// Reads one reply into a document, stopping at the first identifier the page cannot
// use. The path of that identifier goes into the failure text.
class ClickerDocumentReader {
 public:
  // The peer list reads from the top level of the reply, the sheet from "clicker". On failure only
  // the failure text is returned and the partial document is dropped.
  ClickerReading read(const Json& reply) {
    ClickerDocument document;
    document.reply_ = reply;
    bool ok = isYes(reply["is_evaluation"]) ? readPeerList(reply, document)
                                            : readSheet(reply["clicker"], document);
    ClickerReading reading;
    if (ok) {
      reading.document = std::move(document);
    } else {
      reading.failure = std::move(failure_);
    }
    return reading;
  }

 private:
  // Records the path and the problem, for example "clicker.question.combos[2].id: 0".
  bool id(const Json& value, const std::string& path, ClickerId& out) {
    IdProblem problem = readIdentifier(value, out);
    if (problem == IdProblem::None) return true;
    failure_ = path + ": " + std::string(describe(problem));
    return false;
  }

  bool readPeerList(const Json& reply, ClickerDocument& document) {
    PeerList list;
    if (!id(reply["id"], "id", list.id)) return false;
    list.title = readText(reply["title"]).value_or("");
    // A missing or negative position becomes 0.
    list.dividePosition = std::max(0, readInteger(reply["divide_line_position"]).value_or(0));
    list.isGroup = isYes(reply["is_group"]);
    // partners is kept only when it is an array.
    if (reply["partners"].isArray()) list.partners = reply["partners"];
    list.groupId = reply["group_id"];
    list.needsGrouping = readsZero(list.groupId);
    const JsonArray& entries = reply["evaluation_questions"].items();
    list.entries.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Json& entry = entries[i];
      PeerEntry peer;
      if (!id(entry["id"], "evaluation_questions[" + std::to_string(i) + "].id", peer.id)) {
        return false;
      }
      peer.peerName = readText(entry["peer_name"]).value_or("");
      peer.profileIcon = readText(entry["profile_icon"]);
      peer.isMine = isYes(entry["is_mine"]);
      peer.isEvaluated = readTruth(entry["is_evaluated"]);
      peer.belongUser = readTextOrNumber(entry["belong_user"]);
      peer.raw = entry;
      list.entries.push_back(std::move(peer));
    }
    document.peerList_ = std::move(list);
    return true;
  }

  bool readSheet(const Json& clicker, ClickerDocument& document) {
    ClickerSheet sheet;
    const Json& question = clicker["question"];
    sheet.voted = isYes(clicker["vote"]);
    sheet.canBeModified = isYes(clicker["already_answered_and_can_be_modified"]);
    sheet.isEvaluationResult = isYes(clicker["is_evaluation_result"]);
    if (clicker["partners"].isArray()) sheet.partners = clicker["partners"];
    sheet.groupId = clicker["group_id"];
    sheet.needsGrouping = readsZero(sheet.groupId);
    // Anything but "NO", a missing key included, makes the sheet a set.
    sheet.isCombo = !(question["is_combo"] == "NO");
    sheet.isReanswer = isYes(question["is_reanswer"]);
    sheet.isGroup = isYes(question["is_group"]);
    sheet.isQuiz = isYes(question["is_quiz"]);
    const Json& belong = question["belong_evaluation"];
    // A missing or null value leaves belongEvaluation empty, which mode() treats as answering.
    if (belong.isText() || belong.isNumber()) sheet.belongEvaluation = readTextOrNumber(belong);
    sheet.averagePoint = readTextOrNumber(question["average_point"]);
    sheet.rank = readTextOrNumber(question["rank"]);
    for (const Json& line : question["score_description"].items()) {
      sheet.scoreDescription.push_back(readTextOrNumber(line));
    }

    // The question itself: a single question reads its options; a set only its card.
    SetMode mode = sheet.mode();
    if (!readQuestion(question, "clicker.question", sheet.isCombo ? Part::Set : Part::Single, mode,
                      sheet.question)) {
      return false;
    }
    if (sheet.isCombo) {
      const JsonArray& items = question["combos"].items();
      sheet.items.reserve(items.size());
      for (std::size_t i = 0; i < items.size(); ++i) {
        ClickerQuestion item;
        // Items are numbered from 1 in reply order.
        item.number = static_cast<int>(i) + 1;
        if (!readQuestion(items[i], "clicker.question.combos[" + std::to_string(i) + "]",
                          Part::Item, mode, item)) {
          return false;
        }
        sheet.items.push_back(std::move(item));
      }
    }
    document.sheet_ = std::move(sheet);
    return true;
  }

  enum class Part { Single, Set, Item };

  bool readQuestion(const Json& value, const std::string& path, Part part, SetMode mode,
                    ClickerQuestion& out) {
    if (!id(value["id"], path + ".id", out.id)) return false;
    out.description = readText(value["description"]).value_or("");
    out.imageUrl = readText(value["img_url"]);
    out.soundUrl = readText(value["sound_url"]);
    out.multi = isYes(value["is_multi"]);
    out.essay = !(value["is_essay"] == "NO");
    out.restriction = readRestriction(value["click_restrict"]);
    // A set's own card takes only its kind from "is_quiz"; it reads no options and no stored
    // answer.
    if (part == Part::Set) {
      out.kind = isYes(value["is_quiz"]) ? QuestionKind::QuizSet : QuestionKind::QuestionSet;
      return true;
    }
    // Items being graded or shown as results turn essays into comments and single choices into
    // scoring. Multiple choices stay as they are.
    bool judged = part == Part::Item && mode != SetMode::Answering;
    if (out.essay) {
      out.kind = judged ? QuestionKind::Comment : QuestionKind::Essay;
    } else if (out.multi) {
      out.kind = QuestionKind::MultipleChoice;
    } else {
      out.kind = judged ? QuestionKind::Scoring : QuestionKind::SingleChoice;
    }
    if (part == Part::Item) {
      out.scores = readInteger(value["scores"]);
      out.averagePoint = readTextOrNumber(value["average_point"]);
      // Only comments with a text answer are kept.
      for (const Json& comment : value["vote_essay_result_array"].items()) {
        if (std::optional<std::string> text = readText(comment["answer"])) {
          out.comments.push_back(std::move(*text));
        }
      }
    }

    // The stored answer; an option id in its canonical text, so that it compares with
    // the options' ids.
    out.vote = readTextOrNumber(value["vote"]);
    if (out.isChoice()) {
      // A readable id replaces the raw vote with its canonical text, so "007" becomes "7". Any
      // other vote keeps its read form.
      if (auto chosen = ClickerId::read(value["vote"])) out.vote = chosen->text;
      for (const Json& mark : value["votes"].items()) {
        // Marks without a readable option id are skipped rather than failing the read.
        if (auto chosen = ClickerId::read(mark["clicker_option_id"])) {
          out.votes.push_back(chosen->text);
        }
      }
      const JsonArray& options = value["options"].items();
      out.options.reserve(options.size());
      for (std::size_t i = 0; i < options.size(); ++i) {
        const Json& option = options[i];
        ClickerOption read;
        // A single unusable option id fails the whole reading.
        if (!id(option["id"], path + ".options[" + std::to_string(i) + "].id", read.id)) {
          return false;
        }
        read.description = readText(option["description"]).value_or("");
        read.index = readTextOrNumber(option["index"]);
        read.imageUrl = readText(option["img_url"]);
        read.other = isYes(option["other"]);
        read.answer = readText(option["answer"]).value_or("");
        read.votes = readInteger(option["votes"]);
        read.points = readInteger(option["points"]);
        out.options.push_back(std::move(read));
      }
    }
    return true;
  }

  // Holds the text of the first failure, which stops the reading.
  std::string failure_;
};

// A fresh reader each call starts with an empty failure text.
ClickerReading ClickerDocument::read(const Json& reply) {
  return ClickerDocumentReader().read(reply);
}

}  // namespace kavro

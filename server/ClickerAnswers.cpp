/*
 * Validates and stores one create_combo_clicker_result submission. submit reads the parallel form
 * arrays into one Entry per question and loads each question, its clicker, its governing row and
 * its options. It stops with a single status on the first malformed, unknown, deleted or foreign
 * question. If every governing row is running, the option_answers values are paired to entries.
 * check then tests each entry, and each one that passes is written by store for the sender, or for
 * every member of the sender's group.
 */
#include "server/ClickerAnswers.h"

#include <set>
#include <string_view>
#include <vector>

#include "server/Authorization.h"
#include "server/ClickerStore.h"
#include "server/Clock.h"
#include "server/Groups.h"
#include "server/Reply.h"

namespace kavro::server {

namespace {

// The refusal texts below are the per-question statuses returned in each; kNoAnswer is instead the
// option_answers value meaning no text was written.
constexpr std::string_view kNoAnswer = "NO_ANSWER";
constexpr std::string_view kCannotModify = "can not modify";
constexpr std::string_view kNoGroup = "no group";
constexpr std::string_view kWrongType = "wrong type";
constexpr std::string_view kWrongOption = "wrong option";
constexpr std::string_view kWrongCount = "wrong count";

// One question of the submission, with what the store knows about it.
struct Entry {
  std::string type;
  std::int64_t questionId = 0;
  std::string optionText;
  std::vector<std::string> answers;  // the option_answers[] values paired with it
  QuestionRow question;
  QuestionRow clicker;    // the single question, set or grading page it belongs to
  QuestionRow governing;  // whose status and change rule apply
  std::vector<OptionRow> options;
  std::vector<std::int64_t> chosen;  // option ids, in order, without repeats
};

// Splits on every comma and keeps empty pieces, so "4,,7" gives three parts. An empty text gives
// no parts rather than one empty part, which leaves a multiple-choice entry with nothing chosen.
std::vector<std::string> splitOptionIds(const std::string& text) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

const OptionRow* findOption(const Entry& entry, std::int64_t optionId) {
  for (const OptionRow& option : entry.options) {
    if (option.id == optionId) return &option;
  }
  return nullptr;
}

// Reads the chosen option ids of a choice entry; false when one is not the question's.
bool readChoices(Entry& entry) {
  // A single choice must be exactly one id among this question's options. Any other type is read
  // as a comma list, where a repeated id is kept once in first-seen order, so "3,5,3" chooses 3
  // then 5.
  if (entry.type == "choice") {
    auto id = parseIdentifier(entry.optionText);
    if (!id || !findOption(entry, *id)) return false;
    entry.chosen.push_back(*id);
    return true;
  }
  std::set<std::int64_t> seen;
  for (const std::string& part : splitOptionIds(entry.optionText)) {
    auto id = parseIdentifier(part);
    if (!id || !findOption(entry, *id)) return false;
    if (seen.insert(*id).second) entry.chosen.push_back(*id);
  }
  return true;
}

// How many option_answers[] values the client writes for an entry.
std::size_t answerPieces(const Entry& entry) {
  // Single choices and essays take one value. A multiple choice takes one per listed id that names
  // an "other" option, or one when it lists none. Ids that are not the question's count for
  // nothing here.
  if (entry.type != "choices") return 1;
  std::size_t others = 0;
  for (const std::string& part : splitOptionIds(entry.optionText)) {
    auto id = parseIdentifier(part);
    const OptionRow* option = id ? findOption(entry, *id) : nullptr;
    if (option && option->isOther) ++others;
  }
  return others == 0 ? 1 : others;
}

void pairAnswers(std::vector<Entry>& entries, const std::vector<std::string>& answers) {
  // Pairing by walking is used only when the sum matches exactly. For example, a choices entry
  // listing two "other" options, an essay and a choice need 2 + 1 + 1 = 4 values; with four
  // answers they get values 0–1, 2 and 3. With any other count, entry i gets value i alone, and
  // entries past the end get none.
  std::size_t needed = 0;
  for (const Entry& entry : entries) needed += answerPieces(entry);
  if (needed == answers.size()) {
    std::size_t next = 0;
    for (Entry& entry : entries) {
      std::size_t count = answerPieces(entry);
      entry.answers.assign(answers.begin() + static_cast<std::ptrdiff_t>(next),
                           answers.begin() + static_cast<std::ptrdiff_t>(next + count));
      next += count;
    }
    return;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i < answers.size()) entries[i].answers = {answers[i]};
  }
}

// The refusal for one entry, or the empty view when it may be stored.
std::string_view check(Connection& c, Entry& entry, std::int64_t userId) {
  // The checks run in a fixed order and the first failure wins: type mismatch, own grading page,
  // option ids and count, essay length, group membership, then the change rule.
  const std::string& expected = entry.question.answerType;
  if (entry.type != expected) return kWrongType;
  // A student never answers their own grading page, matching what oneClicker refuses.
  if (entry.clicker.kind == "peer_page" && entry.clicker.targetUserId == userId) {
    return status::kNotAllowed;
  }
  if (entry.question.isChoice()) {
    if (!readChoices(entry)) return kWrongOption;
    if (entry.question.isMultiple()) {
      auto count = static_cast<int>(entry.chosen.size());
      // An empty selection passes the count rules only in a quiz clicker. MOST caps the count at
      // restrictNum, and MUST requires exactly restrictNum. For example, MUST 2 with "4" chosen
      // gives wrong count, while MOST 2 with "4,5" passes.
      bool emptyQuizItem = count == 0 && entry.clicker.isQuiz;
      if (count == 0 && !emptyQuizItem) return kWrongCount;
      if (entry.question.restrictType == "MOST" && count > entry.question.restrictNum) {
        return kWrongCount;
      }
      if (entry.question.restrictType == "MUST" && count != entry.question.restrictNum &&
          !emptyQuizItem) {
        return kWrongCount;
      }
    }
  } else if (entry.optionText.size() > ClickerAnswers::kMaxEssayBytes) {
    // Non-choice answers carry their text in option_ids, so that text's byte length is what
    // kMaxEssayBytes limits.
    return status::kTooLong;
  }
  // Grading pages are answered by each student alone even in a group evaluation, so group
  // membership is required only for other clickers.
  bool grouped = entry.governing.isGroup && entry.clicker.kind != "peer_page";
  if (grouped && !Groups::groupOf(c, userId, entry.governing.id)) return kNoGroup;
  // When the governing row forbids re-answering, any existing answer row of this student for the
  // question refuses the entry.
  if (!entry.governing.isReanswer &&
      c.integerValue("SELECT 1 FROM answers WHERE user_id = ? AND question_id = ?", userId,
                     entry.questionId)) {
    return kCannotModify;
  }
  return {};
}

void store(Connection& c, const Entry& entry, std::int64_t owner, std::int64_t sender,
           const std::string& now) {
  // Only essay questions store text; choice questions store NULL essay_text and keep their
  // selection in answer_choices.
  std::optional<std::string> essay;
  if (entry.question.isEssay()) essay = entry.optionText;
  // A repeat answer updates the row in place. answered_at is left out of the update, so it keeps
  // the time of the first answer, while updated_at and answered_by follow the latest sender.
  c.run(
      "INSERT INTO answers (user_id, question_id, essay_text, answered_by, answered_at, "
      "updated_at) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (user_id, question_id) DO UPDATE SET "
      "essay_text = excluded.essay_text, answered_by = excluded.answered_by, "
      "updated_at = excluded.updated_at",
      owner, entry.questionId, essay, sender, now, now);
  // The previous choices are dropped first so the new selection fully replaces the old one, even
  // when it has fewer choices or none.
  c.run("DELETE FROM answer_choices WHERE user_id = ? AND question_id = ?", owner,
        entry.questionId);
  // The texts of the chosen "other" options, in the order they were chosen.
  std::size_t nextText = 0;
  for (std::size_t position = 0; position < entry.chosen.size(); ++position) {
    std::int64_t optionId = entry.chosen[position];
    std::optional<std::string> otherText;
    // Every chosen id was found by readChoices, so findOption is not null here. Each "other"
    // option takes the next unused paired value in order; a NO_ANSWER value is consumed but stored
    // as NULL.
    if (findOption(entry, optionId)->isOther && nextText < entry.answers.size()) {
      const std::string& text = entry.answers[nextText++];
      if (text != kNoAnswer) otherText = text;
    }
    c.run(
        "INSERT INTO answer_choices (user_id, question_id, option_id, position, other_text) "
        "VALUES (?, ?, ?, ?, ?)",
        owner, entry.questionId, optionId, static_cast<std::int64_t>(position), otherText);
  }
}

}  // namespace

// Array lengths are checked before the transaction. types, question_ids and option_ids must be
// non-empty and of equal length, while option_answers may have any length.
Json ClickerAnswers::submit(const Call& call, std::int64_t userId) {
  const auto& types = call.form.list("types");
  const auto& questionIds = call.form.list("question_ids");
  const auto& optionIds = call.form.list("option_ids");
  const auto& answers = call.form.list("option_answers");
  if (types.empty() || types.size() != questionIds.size() || types.size() != optionIds.size()) {
    return statusReply(status::kMissingFields);
  }
  // More than kMaxQuestions entries are refused before any database work.
  if (types.size() > kMaxQuestions) return statusReply(status::kTooLong);

  return context_.database.write([&](Connection& c) {
    std::vector<Entry> entries(types.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
      Entry& entry = entries[i];
      entry.type = types[i];
      entry.optionText = optionIds[i];
      auto id = parseIdentifier(questionIds[i]);
      if (!id) return statusReply(status::kMissingFields);
      entry.questionId = *id;
      auto question = ClickerStore::question(c, *id);
      if (!question || (question->kind != "question" && question->kind != "item")) {
        return statusReply(status::kQuestionDeleted);
      }
      entry.question = *question;
      // An item is governed through its parent set or page; a plain question, or an item with no
      // parent, stands as its own clicker.
      auto clicker = question->kind == "item" && question->parentId
                         ? ClickerStore::question(c, *question->parentId)
                         : question;
      auto governing = clicker ? ClickerStore::governing(c, *clicker) : std::nullopt;
      if (!clicker || !governing || question->deleted || clicker->deleted || governing->deleted) {
        return statusReply(status::kQuestionDeleted);
      }
      entry.clicker = *clicker;
      entry.governing = *governing;
      if (!Authorization::isEnrolled(c, userId, governing->courseId)) {
        return statusReply(status::kPermissionDenied);
      }
      // The options are loaded once here and reused by pairing, checking and storing.
      entry.options = ClickerStore::options(c, *id);
    }
    // A single clicker that is not running rejects the whole submission with pass NO, even when
    // the other entries are for running ones.
    for (const Entry& entry : entries) {
      if (entry.governing.status != "running") {
        Json reply = statusReply(status::kOK);
        reply.set("pass", "NO");
        reply.set("each", Json::array());
        return reply;
      }
    }
    // Pairing comes after loading because it needs each entry's options to tell which chosen ids
    // are "other" options.
    pairAnswers(entries, answers);

    // One timestamp is shared by every row this submission writes.
    std::string now = Clock::nowText();
    Json each = Json::array();
    for (Entry& entry : entries) {
      // A refused entry is still listed in each with its refusal, and the remaining entries go on
      // being stored.
      std::string_view refusal = check(c, entry, userId);
      if (refusal.empty()) {
        std::vector<std::int64_t> owners{userId};
        bool grouped = entry.governing.isGroup && entry.clicker.kind != "peer_page";
        if (grouped) {
          owners.clear();
          // check has already confirmed that a group exists for grouped entries, so groupId is set
          // here; the sender is recorded as answered_by on every owner's row.
          auto groupId = Groups::groupOf(c, userId, entry.governing.id);
          auto rows = c.query("SELECT user_id FROM group_members WHERE group_id = ?");
          rows.with(*groupId);
          while (rows.step()) owners.push_back(rows.integer(0));
        }
        for (std::int64_t owner : owners) store(c, entry, owner, userId, now);
      }
      // Entries keep body order, and each status is OK or the refusal text.
      each.push_back(Json::object({{"question_id", idText(entry.questionId)},
                                   {"status", Json(refusal.empty() ? status::kOK : refusal)}}));
    }
    Json reply = statusReply(status::kOK);
    reply.set("pass", "YES");
    reply.set("each", std::move(each));
    return reply;
  });
}

}  // namespace kavro::server

/*
 * Reads clickers, their items, options, answers and grades through one Connection and turns the
 * rows into the plain structs declared in the header. Every query on the questions table starts
 * from one shared column list and is decoded by one positional reader, so the two must change
 * together. A missing row gives nullopt, an empty vector or a StoredAnswer with exists false,
 * while errors from preparing a statement are not caught here. answerables, answered and governing
 * pick their behaviour from the kind text, and governing is the step that sends a grading page on
 * to its evaluation.
 */
#include "server/ClickerStore.h"

namespace kavro::server {

namespace {

// readQuestion reads these columns by index, so adding, removing or moving one means changing
// readQuestion too. The trailing space lets callers append a WHERE clause directly.
constexpr const char* kQuestionColumns =
    "SELECT id, course_id, parent_id, kind, answer_type, description, img_path, sound_path, "
    "restrict_type, restrict_num, is_quiz, scores, is_group, is_reanswer, status, started_at, "
    "deleted, evaluation_id, target_user_id, score_description FROM questions ";

// Nullable columns become optionals. Flag columns count any nonzero value as true. restrict_num
// and scores are narrowed from 64-bit to int.
QuestionRow readQuestion(const Statement& row) {
  QuestionRow q;
  q.id = row.integer(0);
  q.courseId = row.integer(1);
  q.parentId = row.optionalInteger(2);
  q.kind = row.text(3);
  q.answerType = row.text(4);
  q.description = row.text(5);
  q.imgPath = row.optionalText(6);
  q.soundPath = row.optionalText(7);
  q.restrictType = row.text(8);
  q.restrictNum = static_cast<int>(row.integer(9));
  q.isQuiz = row.integer(10) != 0;
  q.scores = static_cast<int>(row.integer(11));
  q.isGroup = row.integer(12) != 0;
  q.isReanswer = row.integer(13) != 0;
  q.status = row.text(14);
  q.startedAt = row.optionalText(15);
  q.deleted = row.integer(16) != 0;
  q.evaluationId = row.optionalInteger(17);
  q.targetUserId = row.optionalInteger(18);
  q.scoreDescription = row.optionalText(19);
  return q;
}

}  // namespace

// True exactly when choice finds a matching entry.
bool StoredAnswer::chose(std::int64_t optionId) const {
  return choice(optionId) != nullptr;
}

// Scans the choices in order and returns the first entry with that option id. The pointer points
// into `choices`, so it is valid only while this StoredAnswer and that vector stay unchanged.
const StoredAnswer::Choice* StoredAnswer::choice(std::int64_t optionId) const {
  for (const Choice& c : choices) {
    if (c.optionId == optionId) return &c;
  }
  return nullptr;
}

// Returns nullopt only when no row has this id. Rows flagged deleted are still returned, so
// callers must check `deleted` themselves.
std::optional<QuestionRow> ClickerStore::question(Connection& c, std::int64_t id) {
  auto row = c.query(std::string(kQuestionColumns) + "WHERE id = ?");
  row.with(id);
  if (!row.step()) return std::nullopt;
  return readQuestion(row);
}

std::vector<QuestionRow> ClickerStore::items(Connection& c, std::int64_t parentId) {
  // Ordering by id after position keeps items that share a position in insertion order.
  auto rows = c.query(std::string(kQuestionColumns) + "WHERE parent_id = ? ORDER BY position, id");
  rows.with(parentId);
  std::vector<QuestionRow> items;
  while (rows.step()) items.push_back(readQuestion(rows));
  return items;
}

// Uses the same ordering as items, so an option's index here matches its place in the list the
// student sees.
std::vector<OptionRow> ClickerStore::options(Connection& c, std::int64_t questionId) {
  auto rows = c.query(
      "SELECT id, description, label, img_path, is_other, is_correct FROM options "
      "WHERE question_id = ? ORDER BY position, id");
  rows.with(questionId);
  std::vector<OptionRow> options;
  while (rows.step()) {
    options.push_back(OptionRow{rows.integer(0), rows.text(1), rows.text(2), rows.optionalText(3),
                                rows.integer(4) != 0, rows.integer(5) != 0});
  }
  return options;
}

// The head row in answers alone decides whether an answer exists. Without it, the default
// StoredAnswer comes back with exists false and no choices. Choice rows are read only when the
// head exists, and they come back in their stored position order.
StoredAnswer ClickerStore::answer(Connection& c, std::int64_t userId, std::int64_t questionId) {
  StoredAnswer answer;
  auto head = c.query("SELECT essay_text FROM answers WHERE user_id = ? AND question_id = ?");
  head.with(userId, questionId);
  if (!head.step()) return answer;
  answer.exists = true;
  answer.essayText = head.optionalText(0);
  auto choices = c.query(
      "SELECT option_id, other_text FROM answer_choices WHERE user_id = ? AND question_id = ? "
      "ORDER BY position");
  choices.with(userId, questionId);
  while (choices.step()) {
    answer.choices.push_back({choices.integer(0), choices.optionalText(1)});
  }
  return answer;
}

// A missing grade row and a NULL score both give nullopt, because integerValue folds both cases
// into one result.
std::optional<int> ClickerStore::grade(Connection& c, std::int64_t userId,
                                       std::int64_t questionId) {
  auto score = c.integerValue("SELECT score FROM grades WHERE user_id = ? AND question_id = ?",
                              userId, questionId);
  if (!score) return std::nullopt;
  return static_cast<int>(*score);
}

// Only top-level, non-deleted clickers of the three listed kinds count. When several are running,
// the latest started_at wins, and a tie goes to the higher id. Text ordering works here because
// stored times are "YYYY-MM-DD HH:MM:SS".
std::optional<QuestionRow> ClickerStore::running(Connection& c, std::int64_t courseId) {
  auto row = c.query(std::string(kQuestionColumns) +
                     "WHERE course_id = ? AND parent_id IS NULL AND status = 'running' AND "
                     "deleted = 0 AND kind IN ('question', 'set', 'evaluation') "
                     "ORDER BY started_at DESC, id DESC LIMIT 1");
  row.with(courseId);
  if (!row.step()) return std::nullopt;
  return readQuestion(row);
}

// A question or item carries its own answers. A set or grading page yields its items. Any other
// kind, an evaluation included, yields an empty list.
std::vector<QuestionRow> ClickerStore::answerables(Connection& c, const QuestionRow& clicker) {
  if (clicker.kind == "question" || clicker.kind == "item") return {clicker};
  if (clicker.kind == "set" || clicker.kind == "peer_page") return items(c, clicker.id);
  return {};
}

// For a single question its own answer row decides. For every other kind, one answer to any row
// whose parent is this clicker is enough; LIMIT 1 stops at the first.
bool ClickerStore::answered(Connection& c, std::int64_t userId, const QuestionRow& clicker) {
  if (clicker.kind == "question") {
    return c
        .integerValue("SELECT 1 FROM answers WHERE user_id = ? AND question_id = ?", userId,
                      clicker.id)
        .has_value();
  }
  return c
      .integerValue(
          "SELECT 1 FROM answers a JOIN questions q ON q.id = a.question_id "
          "WHERE a.user_id = ? AND q.parent_id = ? LIMIT 1",
          userId, clicker.id)
      .has_value();
}

// A grading page that has an evaluation id is governed by that evaluation, and nullopt comes back
// if that row is gone. Every other row, including a grading page without an evaluation id, governs
// itself.
std::optional<QuestionRow> ClickerStore::governing(Connection& c, const QuestionRow& clicker) {
  if (clicker.kind == "peer_page" && clicker.evaluationId) {
    return question(c, *clicker.evaluationId);
  }
  return clicker;
}

}  // namespace kavro::server

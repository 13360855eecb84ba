/*
 * Carries out a teacher's classroom actions as SQL statements on the given Connection: finding
 * courses and users, starting, stopping and deleting clickers, creating peer-grading pages,
 * grading quizzes, and opening roll calls, feedback rounds and announcements. Starting a clicker
 * first stops the running one through stopClicker, which grades a closed quiz through gradeQuiz.
 * Starting an evaluation creates its peer pages the first time. The methods keep no state of their
 * own beyond the rows they read and write, and report unusable arguments as TeachingError.
 */
#include "server/Teaching.h"

#include <set>
#include <vector>

#include "server/ClickerStore.h"
#include "server/Clock.h"
#include "server/Form.h"

namespace kavro::server {

// The text is tried as a numeric id first and then as a code, so an id match wins. If "101" is
// both an id and another course's code, id 101 is returned. When both lookups miss, it throws.
std::int64_t Teaching::course(Connection& c, std::string_view idOrCode) {
  std::optional<std::int64_t> id;
  if (auto number = parseIdentifier(idOrCode)) {
    id = c.integerValue("SELECT id FROM courses WHERE id = ?", *number);
  }
  if (!id) id = c.integerValue("SELECT id FROM courses WHERE code = ?", idOrCode);
  if (!id) throw TeachingError("no course " + std::string(idOrCode));
  return *id;
}

// Same order as course: a numeric id first, then the e-mail address, then a TeachingError.
std::int64_t Teaching::user(Connection& c, std::string_view idOrEmail) {
  std::optional<std::int64_t> id;
  if (auto number = parseIdentifier(idOrEmail)) {
    id = c.integerValue("SELECT id FROM users WHERE id = ?", *number);
  }
  if (!id) id = c.integerValue("SELECT id FROM users WHERE email = ?", idOrEmail);
  if (!id) throw TeachingError("no user " + std::string(idOrEmail));
  return *id;
}

std::int64_t Teaching::startClicker(Connection& c, std::int64_t courseId,
                                    std::optional<std::int64_t> clickerId) {
  // Shared filter for top-level, undeleted clickers of the course. Its first placeholder is the
  // course id, so every query built on it binds courseId before any other argument.
  constexpr const char* kTopLevel =
      "course_id = ? AND parent_id IS NULL AND deleted = 0 AND "
      "kind IN ('question', 'set', 'evaluation')";
  std::optional<std::int64_t> chosen;
  if (clickerId) {
    chosen =
        c.integerValue(std::string("SELECT id FROM questions WHERE ") + kTopLevel + " AND id = ?",
                       courseId, *clickerId);
    if (!chosen) throw TeachingError("no clicker " + std::to_string(*clickerId) + " in the course");
  } else {
    // With no id given, the newest draft (highest id) is chosen first. Failing that, the clicker
    // started most recently is chosen, with ties broken by the highest id.
    chosen = c.integerValue(std::string("SELECT id FROM questions WHERE ") + kTopLevel +
                                " AND status = 'draft' ORDER BY id DESC LIMIT 1",
                            courseId);
    if (!chosen) {
      chosen = c.integerValue(std::string("SELECT id FROM questions WHERE ") + kTopLevel +
                                  " ORDER BY started_at DESC, id DESC LIMIT 1",
                              courseId);
    }
    if (!chosen) throw TeachingError("the course has no clicker");
  }
  // The course's running clicker is stopped before the chosen one is marked running. If the chosen
  // one was itself running, it is closed (and a quiz graded) and then reopened.
  stopClicker(c, courseId);
  // closed_at is cleared so a restarted clicker no longer carries its earlier closing time.
  c.run("UPDATE questions SET status = 'running', started_at = ?, closed_at = NULL WHERE id = ?",
        Clock::nowText(), *chosen);
  // createPeerPages returns early when pages already exist, so running an evaluation again adds no
  // pages.
  if (c.textValue("SELECT kind FROM questions WHERE id = ?", *chosen) == "evaluation") {
    createPeerPages(c, *chosen);
  }
  return *chosen;
}

std::optional<std::int64_t> Teaching::stopClicker(Connection& c, std::int64_t courseId) {
  auto running = ClickerStore::running(c, courseId);
  // When nothing is running, no statement is executed.
  if (!running) return std::nullopt;
  c.run("UPDATE questions SET status = 'closed', closed_at = ? WHERE id = ?", Clock::nowText(),
        running->id);
  // Grading runs after the status change, in the same call. gradeQuiz only adds grades where none
  // exist.
  if (running->isQuiz) gradeQuiz(c, running->id);
  return running->id;
}

std::int64_t Teaching::setChangesAllowed(Connection& c, std::int64_t courseId, bool allowed) {
  auto running = ClickerStore::running(c, courseId);
  // Unlike stopClicker, this throws when nothing is running.
  if (!running) throw TeachingError("the course runs no clicker");
  c.run("UPDATE questions SET is_reanswer = ? WHERE id = ?", allowed ? 1 : 0, running->id);
  return running->id;
}

void Teaching::deleteClicker(Connection& c, std::int64_t clickerId) {
  // Only top-level rows match, so an item id is rejected. changes() reflects this UPDATE, which is
  // why it is checked before the second statement runs.
  c.run("UPDATE questions SET deleted = 1, status = 'closed' WHERE id = ? AND parent_id IS NULL",
        clickerId);
  if (c.changes() == 0) throw TeachingError("no clicker " + std::to_string(clickerId));
  // Also marks as deleted the peer pages that point at this clicker as their evaluation.
  c.run("UPDATE questions SET deleted = 1 WHERE evaluation_id = ?", clickerId);
}

void Teaching::createPeerPages(Connection& c, std::int64_t evaluationId) {
  // Any row pointing at the evaluation means pages exist already, so the method does nothing on a
  // second run.
  if (c.integerValue("SELECT 1 FROM questions WHERE evaluation_id = ? LIMIT 1", evaluationId)) {
    return;
  }
  auto evaluation = ClickerStore::question(c, evaluationId);
  if (!evaluation) throw TeachingError("no evaluation " + std::to_string(evaluationId));
  std::vector<QuestionRow> form = ClickerStore::items(c, evaluationId);
  std::vector<std::int64_t> students;
  // Only enrolled non-teacher users with status VALID get a page. Because they are ordered by user
  // id, students 7, 9 and 12 get pages at positions 0, 1 and 2.
  auto rows = c.query(
      "SELECT e.user_id FROM enrolments e JOIN users u ON u.id = e.user_id "
      "WHERE e.course_id = ? AND u.is_teacher = 0 AND u.status = 'VALID' ORDER BY e.user_id");
  rows.with(evaluation->courseId);
  while (rows.step()) students.push_back(rows.integer(0));
  int position = 0;
  for (std::int64_t student : students) {
    c.run(
        "INSERT INTO questions (course_id, kind, description, position, status, evaluation_id, "
        "target_user_id) VALUES (?, 'peer_page', ?, ?, 'draft', ?, ?)",
        evaluation->courseId, evaluation->description, position++, evaluationId, student);
    // lastInsertId must be read right after the page insert, before the item inserts replace it.
    std::int64_t page = c.lastInsertId();
    for (const QuestionRow& item : form) {
      // INSERT ... SELECT copies the item row with its position, answer type and description, but
      // reparents the copy under the page.
      c.run(
          "INSERT INTO questions (course_id, parent_id, position, kind, answer_type, "
          "description) SELECT course_id, ?, position, 'item', answer_type, description "
          "FROM questions WHERE id = ?",
          page, item.id);
      std::int64_t copy = c.lastInsertId();
      // The item's options are copied onto the new copy in position order, then id order.
      c.run(
          "INSERT INTO options (question_id, position, description, label) "
          "SELECT ?, position, description, label FROM options WHERE question_id = ? "
          "ORDER BY position, id",
          copy, item.id);
    }
  }
}

void Teaching::gradeQuiz(Connection& c, std::int64_t clickerId) {
  // One timestamp is used for every grade written in this run.
  std::string now = Clock::nowText();
  for (const QuestionRow& item : ClickerStore::items(c, clickerId)) {
    if (!item.isChoice()) continue;
    std::set<std::int64_t> correct;
    for (const OptionRow& option : ClickerStore::options(c, item.id)) {
      if (option.isCorrect) correct.insert(option.id);
    }
    // Only choice items with at least one correct option are graded here; other items get no grade
    // from this method.
    if (correct.empty()) continue;
    std::vector<std::int64_t> students;
    auto rows = c.query("SELECT user_id FROM answers WHERE question_id = ?");
    rows.with(item.id);
    while (rows.step()) students.push_back(rows.integer(0));
    for (std::int64_t student : students) {
      // Grading is an exact set match. If the correct set is {4, 6}, the choice {4, 6} scores
      // item.scores, while {4} or {4, 6, 7} scores 0.
      std::set<std::int64_t> chosen;
      for (const auto& choice : ClickerStore::answer(c, student, item.id).choices) {
        chosen.insert(choice.optionId);
      }
      // DO NOTHING keeps any grade already present, such as one set by grade(), when a quiz is
      // stopped again.
      c.run(
          "INSERT INTO grades (user_id, question_id, score, graded_at) VALUES (?, ?, ?, ?) "
          "ON CONFLICT (user_id, question_id) DO NOTHING",
          student, item.id, chosen == correct ? item.scores : 0, now);
    }
  }
}

std::int64_t Teaching::openRollcall(Connection& c, std::int64_t courseId, const std::string& name,
                                    std::int64_t lateAfterSeconds) {
  // One epoch reading feeds both the text and the numeric timestamps, so they agree.
  std::int64_t now = Clock::nowEpoch();
  c.run(
      "UPDATE rollcalls SET status = 'closed', closed_at = ? WHERE course_id = ? AND "
      "status = 'open'",
      Clock::text(now), courseId);
  // Open roll calls are closed and is_current is cleared on all of the course's roll calls before
  // the insert. After this call, the new roll call is the course's only current one and only open
  // one.
  c.run("UPDATE rollcalls SET is_current = 0 WHERE course_id = ?", courseId);
  c.run(
      "INSERT INTO rollcalls (course_id, name, opened_at, opened_epoch, status, is_current, "
      "late_after_seconds) VALUES (?, ?, ?, ?, 'open', 1, ?)",
      courseId, name, Clock::text(now), now, lateAfterSeconds);
  return c.lastInsertId();
}

std::int64_t Teaching::closeRollcall(Connection& c, std::int64_t courseId) {
  // The newest open roll call is chosen by id.
  auto open = c.integerValue(
      "SELECT id FROM rollcalls WHERE course_id = ? AND status = 'open' ORDER BY id DESC LIMIT 1",
      courseId);
  if (!open) throw TeachingError("the course has no open roll call");
  c.run("UPDATE rollcalls SET status = 'closed', closed_at = ? WHERE id = ?", Clock::nowText(),
        *open);
  return *open;
}

std::int64_t Teaching::openFeedback(Connection& c, std::int64_t courseId) {
  // Any open round is closed first, so after this call the new round is the course's only one with
  // a null closed_at.
  closeFeedback(c, courseId);
  c.run("INSERT INTO feedback_rounds (course_id, opened_at) VALUES (?, ?)", courseId,
        Clock::nowText());
  return c.lastInsertId();
}

void Teaching::closeFeedback(Connection& c, std::int64_t courseId) {
  // When no round is open, this changes nothing and does not throw.
  c.run("UPDATE feedback_rounds SET closed_at = ? WHERE course_id = ? AND closed_at IS NULL",
        Clock::nowText(), courseId);
}

std::int64_t Teaching::announce(Connection& c, std::int64_t courseId, const std::string& title,
                                const std::string& content) {
  // The announcement's author is the course's teacher_id. An unknown course also throws here.
  auto teacher = c.integerValue("SELECT teacher_id FROM courses WHERE id = ?", courseId);
  if (!teacher) throw TeachingError("the course has no teacher");
  c.run(
      "INSERT INTO bulletins (course_id, kind, author_id, title, content, created_at) "
      "VALUES (?, 'announce', ?, ?, ?, ?)",
      courseId, *teacher, title, content, Clock::nowText());
  return c.lastInsertId();
}

void Teaching::grade(Connection& c, std::int64_t userId, std::int64_t itemId, int score) {
  auto item = ClickerStore::question(c, itemId);
  // The target must be an item whose parent is a quiz set. Its own points bound the score, so an
  // item worth 5 accepts 0 to 5.
  if (!item || item->kind != "item" || !item->parentId) {
    throw TeachingError("no quiz item " + std::to_string(itemId));
  }
  auto set = ClickerStore::question(c, *item->parentId);
  if (!set || !set->isQuiz)
    throw TeachingError("item " + std::to_string(itemId) + " is not in a quiz");
  if (score < 0 || score > item->scores) {
    throw TeachingError("the score must be between 0 and " + std::to_string(item->scores));
  }
  // Unlike gradeQuiz, this overwrites an existing grade and its time.
  c.run(
      "INSERT INTO grades (user_id, question_id, score, graded_at) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (user_id, question_id) DO UPDATE SET score = excluded.score, "
      "graded_at = excluded.graded_at",
      userId, itemId, score, Clock::nowText());
}

}  // namespace kavro::server

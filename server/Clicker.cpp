/*
 * Serves the five clicker endpoints of the client router. Each handler first checks the caller
 * through authorization_ and returns its refusal unchanged. The readers then work inside one
 * database read: they check that the caller is enrolled in the course the clicker belongs to, then
 * hand the row to ClickerDocument to build the reply. Answer submission alone is passed to
 * ClickerAnswers, which opens its own write. Refusals come back as status replies, never as thrown
 * errors.
 */
#include "server/Clicker.h"

#include "server/ClickerDocument.h"
#include "server/ClickerStore.h"
#include "server/Clock.h"
#include "server/Reply.h"

namespace kavro::server {

// Each name is an endpoint the client calls; every lambda captures this, so the Clicker must
// outlive the router it is added to.
void Clicker::addTo(Router& router) {
  router.add("current_clicker", [this](const Call& c) { return currentClicker(c); });
  router.add("one_clicker", [this](const Call& c) { return oneClicker(c); });
  router.add("my_evaluation_result", [this](const Call& c) { return myEvaluationResult(c); });
  router.add("create_combo_clicker_result",
             [this](const Call& c) { return createComboClickerResult(c); });
  router.add("clicker_history", [this](const Call& c) { return clickerHistory(c); });
}

Json Clicker::currentClicker(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto courseId = call.form.identifier("course_id");
  // A course id that is absent or not an identifier is reported as missing fields.
  if (!courseId) return statusReply(status::kMissingFields);
  return context_.database.read([&](Connection& c) {
    if (!Authorization::isEnrolled(c, caller.userId, *courseId)) {
      return statusReply(status::kPermissionDenied);
    }
    auto running = ClickerStore::running(c, *courseId);
    if (!running) return statusReply(status::kNoRunningClicker);
    return ClickerDocument(c, call, caller.userId).build(*running);
  });
}

Json Clicker::oneClicker(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto id = call.form.identifier("clicker_question_id");
  // An absent or malformed id answers as a deleted question, the same as an id that names no row.
  if (!id) return statusReply(status::kQuestionDeleted);
  return context_.database.read([&](Connection& c) {
    auto clicker = ClickerStore::question(c, *id);
    // Items inside a set or grading page cannot be opened alone; they are only shown as part of
    // their parent.
    if (!clicker || clicker->kind == "item") return statusReply(status::kQuestionDeleted);
    auto governing = ClickerStore::governing(c, *clicker);
    // Deleting either the clicker itself or the row whose status governs it hides it.
    if (!governing || clicker->deleted || governing->deleted) {
      return statusReply(status::kQuestionDeleted);
    }
    if (!Authorization::isEnrolled(c, caller.userId, governing->courseId)) {
      return statusReply(status::kPermissionDenied);
    }
    // A draft has never run, so it is reported as not running even when fetched by id; running and
    // closed clickers are both returned.
    if (governing->status == "draft") return statusReply(status::kNoRunningClicker);
    // The own grading page is read through my_evaluation_result, never graded.
    if (clicker->kind == "peer_page" && clicker->targetUserId == caller.userId) {
      return statusReply(status::kPermissionDenied);
    }
    return ClickerDocument(c, call, caller.userId).build(*clicker);
  });
}

Json Clicker::myEvaluationResult(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto id = call.form.identifier("clicker_question_id");
  if (!id) return statusReply(status::kQuestionDeleted);
  return context_.database.read([&](Connection& c) {
    auto page = ClickerStore::question(c, *id);
    // Only grading pages are accepted here, and only by the student they grade, the reverse of the
    // check in oneClicker.
    if (!page || page->kind != "peer_page" || page->deleted) {
      return statusReply(status::kQuestionDeleted);
    }
    auto evaluation = ClickerStore::governing(c, *page);
    if (!evaluation || evaluation->deleted) return statusReply(status::kQuestionDeleted);
    if (!Authorization::isEnrolled(c, caller.userId, evaluation->courseId) ||
        page->targetUserId != caller.userId) {
      return statusReply(status::kPermissionDenied);
    }
    return ClickerDocument(c, call, caller.userId).buildResult(*page);
  });
}

Json Clicker::createComboClickerResult(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  // ClickerAnswers does its own lookups and enrollment checks per question inside a write, so
  // nothing is read here.
  return answers_.submit(call, caller.userId);
}

Json Clicker::clickerHistory(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto courseId = call.form.identifier("course_id");
  if (!courseId) return statusReply(status::kMissingFields);
  return context_.database.read([&](Connection& c) {
    if (!Authorization::isEnrolled(c, caller.userId, *courseId)) {
      return statusReply(status::kPermissionDenied);
    }
    // Closed clickers, newest first, in chapters by the day they were run.
    Json chapters = Json::array();
    std::string day;
    Json questions = Json::array();
    // flush closes the current chapter. It does nothing before the first row, while day is still
    // empty, and it resets questions after moving them out.
    auto flush = [&] {
      if (day.empty()) return;
      chapters.push_back(
          Json::object({{"date", day}, {"clicker_questions", std::move(questions)}}));
      questions = Json::array();
    };
    auto rows = c.query(
        "SELECT id, description, started_at FROM questions WHERE course_id = ? AND "
        "parent_id IS NULL AND kind IN ('question', 'set', 'evaluation') AND status = 'closed' "
        "AND deleted = 0 ORDER BY started_at DESC, id DESC");
    rows.with(*courseId);
    // Rows arrive newest first, so each change of day starts a new chapter. For example, two
    // clickers run on one day followed by one from an earlier day give two chapters holding two
    // and one questions.
    while (rows.step()) {
      // A row with no start time falls back to a fixed placeholder text, so it still lands in a
      // chapter.
      std::string started = Clock::datePart(rows.optionalText(2).value_or("0000-00-00"));
      if (started != day) {
        flush();
        day = started;
      }
      questions.push_back(
          Json::object({{"id", idText(rows.integer(0))}, {"description", rows.text(1)}}));
    }
    // No change of day follows the last chapter, so it is flushed here.
    flush();
    Json reply = statusReply(status::kOK);
    reply.set("answerHistory", std::move(chapters));
    return reply;
  });
}

}  // namespace kavro::server

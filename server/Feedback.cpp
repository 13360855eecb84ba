/*
 * Serves the two feedback-icon calls: the list of chartlets with the caller's round state, and
 * sending one icon. Both admit the caller through Authorization and read course_id first, then
 * test enrollment inside one database read or write callback. The open round of a course is the
 * newest feedback_rounds row without closed_at. Whether a student answered is looked up only in
 * that round, so a newer round starts with nobody answered.
 */
#include "server/Feedback.h"

#include "server/Clock.h"
#include "server/Reply.h"

namespace kavro::server {

namespace {

// Reply statuses local to this file, passed to statusReply in the same way as the shared status
// codes.
constexpr std::string_view kTeacherOffline = "teacher offline";
constexpr std::string_view kAlreadySent = "already sent";

// The newest open round of the course, or nothing; ORDER BY id DESC picks the latest one if
// several rows lack closed_at.
std::optional<std::int64_t> openRound(Connection& c, std::int64_t courseId) {
  return c.integerValue(
      "SELECT id FROM feedback_rounds WHERE course_id = ? AND closed_at IS NULL "
      "ORDER BY id DESC LIMIT 1",
      courseId);
}

}  // namespace

void Feedback::addTo(Router& router) {
  router.add("getChartlets", [this](const Call& c) { return getChartlets(c); });
  router.add("postFeedback", [this](const Call& c) { return postFeedback(c); });
}

Json Feedback::getChartlets(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto courseId = call.form.identifier("course_id");
  if (!courseId) return statusReply(status::kMissingFields);
  return context_.database.read([&](Connection& c) {
    if (!Authorization::isEnrolled(c, caller.userId, *courseId)) {
      return statusReply(status::kPermissionDenied);
    }
    Json chartlets = Json::array();
    // This query has no course filter, so every course gets the same icons, ordered by position
    // and then by id.
    auto rows = c.query("SELECT id, chartlet_text, file_path FROM chartlets ORDER BY position, id");
    while (rows.step()) {
      chartlets.push_back(Json::object({{"id", rows.integer(0)},
                                        {"chartlet_text", rows.text(1)},
                                        {"file_url", call.url(rows.text(2))}}));
    }
    auto round = openRound(c, *courseId);
    // False when no round is open, without running the second query; a row for (round, user) makes
    // it true.
    bool answered =
        round && c.integerValue("SELECT 1 FROM feedback WHERE round_id = ? AND user_id = ?", *round,
                                caller.userId);
    Json reply = statusReply(status::kOK);
    reply.set("user_chartlets", std::move(chartlets));
    reply.set("teacher_online", Json(round.has_value()));
    reply.set("student_answered", Json(answered));
    return reply;
  });
}

Json Feedback::postFeedback(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto courseId = call.form.identifier("course_id");
  auto chartletId = call.form.identifier("chartlet_id");
  if (!courseId || !chartletId) return statusReply(status::kMissingFields);
  return context_.database.write([&](Connection& c) {
    if (!Authorization::isEnrolled(c, caller.userId, *courseId)) {
      return statusReply(status::kPermissionDenied);
    }
    // An unknown icon is checked before the round, so a bad chartlet_id is reported as not found
    // even while the teacher is offline.
    if (!c.integerValue("SELECT 1 FROM chartlets WHERE id = ?", *chartletId)) {
      return statusReply(status::kRecordNotFound);
    }
    auto round = openRound(c, *courseId);
    if (!round) return statusReply(kTeacherOffline);
    // One answer per student per round: a second send in the same round is refused, while a send
    // after a new round opens is stored.
    if (c.integerValue("SELECT 1 FROM feedback WHERE round_id = ? AND user_id = ?", *round,
                       caller.userId)) {
      return statusReply(kAlreadySent);
    }
    c.run("INSERT INTO feedback (round_id, user_id, chartlet_id, sent_at) VALUES (?, ?, ?, ?)",
          *round, caller.userId, *chartletId, Clock::nowText());
    return statusReply(status::kOK);
  });
}

}  // namespace kavro::server

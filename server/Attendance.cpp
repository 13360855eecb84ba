/*
 * Serves the student's three roll-call endpoints, registered on the router by addTo. Each first
 * admits the caller through Authorization::check and then requires enrolment in the roll call's
 * course. The two reads LEFT JOIN the roll calls onto the caller's own entry, so a roll call the
 * caller never signed still appears. makeRollcall runs inside database.write and inserts the
 * caller's one entry.
 */
#include "server/Attendance.h"

#include "server/Clock.h"
#include "server/Reply.h"

namespace kavro::server {

void Attendance::addTo(Router& router) {
  // The lambdas capture this, so this object must outlive the router's use of them.
  router.add("getCurrentRollcall", [this](const Call& c) { return getCurrentRollcall(c); });
  router.add("makeRollcall", [this](const Call& c) { return makeRollcall(c); });
  router.add("getRollcallHistory", [this](const Call& c) { return getRollcallHistory(c); });
}

Json Attendance::getCurrentRollcall(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto courseId = call.form.identifier("course_id");
  if (!courseId) return statusReply(status::kMissingFields);
  return context_.database.read([&](Connection& c) {
    if (!Authorization::isEnrolled(c, caller.userId, *courseId)) {
      return statusReply(status::kPermissionDenied);
    }
    Json reply = statusReply(status::kOK);
    // is_current selects the current roll call; if several rows are flagged, the one with the
    // highest id wins.
    auto row = c.query(
        "SELECT r.id, r.name, r.status, e.state FROM rollcalls r LEFT JOIN rollcall_entries e "
        "ON e.rollcall_id = r.id AND e.user_id = ? WHERE r.course_id = ? AND r.is_current = 1 "
        "ORDER BY r.id DESC LIMIT 1");
    row.with(caller.userId, *courseId);
    if (!row.step()) {
      reply.set("rollcall", Json::null());
      return reply;
    }
    std::string type;
    // A stored entry state wins; without an entry the student is "nonarrival" while the roll call
    // is open and "absent" for any other status.
    if (auto state = row.optionalText(3)) {
      type = *state;
    } else {
      type = row.text(2) == "open" ? "nonarrival" : "absent";
    }
    reply.set(
        "rollcall",
        Json::object({{"id", idText(row.integer(0))}, {"name", row.text(1)}, {"type", type}}));
    return reply;
  });
}

Json Attendance::makeRollcall(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto rollcallId = call.form.identifier("rollcall_id");
  // A missing or malformed rollcall_id is answered as a roll call that does not exist, not as
  // missing fields.
  if (!rollcallId) return statusReply(status::kRollcallNotExisted);
  return context_.database.write([&](Connection& c) {
    auto row = c.query(
        "SELECT course_id, status, opened_epoch, late_after_seconds FROM rollcalls WHERE id = ?");
    row.with(*rollcallId);
    if (!row.step()) return statusReply(status::kRollcallNotExisted);
    std::int64_t courseId = row.integer(0);
    std::string state = row.text(1);
    // An open roll call without opened_epoch counts as opened at epoch 0, so a sign-in to it is
    // late.
    std::int64_t openedAt = row.optionalInteger(2).value_or(0);
    std::int64_t lateAfter = row.integer(3);
    if (!Authorization::isEnrolled(c, caller.userId, courseId)) {
      return statusReply(status::kPermissionDenied);
    }
    // Checked in this order: enrolment, an existing entry, then the open state, so a student who
    // signed a roll call that has since closed gets "answered" rather than "not on air".
    if (c.integerValue("SELECT 1 FROM rollcall_entries WHERE rollcall_id = ? AND user_id = ?",
                       *rollcallId, caller.userId)) {
      return statusReply(status::kRollcallAnswered);
    }
    if (state != "open") return statusReply(status::kRollcallNotOnAir);
    std::int64_t now = Clock::nowEpoch();
    // Late only strictly after the limit: opened at 1000 with late_after 600, a sign-in at 1600 is
    // punctual and one at 1601 is late.
    const char* outcome = now - openedAt > lateAfter ? "late" : "punctual";
    c.run(
        "INSERT INTO rollcall_entries (rollcall_id, user_id, state, signed_at) VALUES (?, ?, ?, ?)",
        *rollcallId, caller.userId, outcome, Clock::text(now));
    return statusReply(status::kOK);
  });
}

Json Attendance::getRollcallHistory(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto courseId = call.form.identifier("course_id");
  if (!courseId) return statusReply(status::kMissingFields);
  return context_.database.read([&](Connection& c) {
    if (!Authorization::isEnrolled(c, caller.userId, *courseId)) {
      return statusReply(status::kPermissionDenied);
    }
    Json list = Json::array();
    // Every roll call of the course, most recently opened first; never-opened ones (NULL
    // opened_epoch) sort last because "IS NULL" is 0 for the rest, and ties fall back to id
    // descending.
    auto rows = c.query(
        "SELECT r.name, e.state, r.opened_at FROM rollcalls r LEFT JOIN rollcall_entries e "
        "ON e.rollcall_id = r.id AND e.user_id = ? WHERE r.course_id = ? "
        "ORDER BY r.opened_epoch IS NULL, r.opened_epoch DESC, r.id DESC");
    rows.with(caller.userId, *courseId);
    while (rows.step()) {
      list.push_back(Json::object({{"name", rows.text(0)},
                                   {"type", rows.optionalText(1).value_or("nonarrival")},
                                   {"time", textOrNull(rows.optionalText(2))}}));
    }
    Json reply = statusReply(status::kOK);
    reply.set("rollcalls", std::move(list));
    return reply;
  });
}

}  // namespace kavro::server

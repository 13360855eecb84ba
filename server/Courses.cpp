/*
 * Registers six course request names on the Router and answers each one with a JSON reply.
 * Handlers that need a user first check the form through Authorization and return its refusal
 * unchanged. The university and semester lists skip that check. Lists are read inside
 * database.read. Enrolling goes through one write transaction, so the existence check, the
 * duplicate check and the insert run atomically against other writers. Enrolling by code first
 * resolves the code in its own read, then shares the same enrol path.
 */
#include "server/Courses.h"

#include "server/Clock.h"
#include "server/Reply.h"

namespace kavro::server {

namespace {

// Only space, tab, CR and LF are stripped, from both ends; other whitespace stays. Example: "
// K-1\n" becomes "K-1".
std::string trimmed(std::string_view text) {
  auto isSpace = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

// Each handler captures `this`, so this Courses object must outlive the router entries.
void Courses::addTo(Router& router) {
  router.add("courses", [this](const Call& c) { return courses(c); });
  router.add("all_universities", [this](const Call& c) { return allUniversities(c); });
  router.add("all_semesters", [this](const Call& c) { return allSemesters(c); });
  router.add("courses_for_enroll", [this](const Call& c) { return coursesForEnroll(c); });
  router.add("enroll_course", [this](const Call& c) { return enrollCourse(c); });
  router.add("enroll_course_by_code", [this](const Call& c) { return enrollCourseByCode(c); });
}

Json Courses::courses(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  Json semesters = Json::array();
  // Grouping into semesters relies on the ORDER BY keeping all rows of one semester next to each
  // other.
  context_.database.read([&](Connection& c) {
    auto rows = c.query(
        "SELECT s.id, s.full_name, c.id, c.name FROM enrolments e "
        "JOIN courses c ON c.id = e.course_id JOIN semesters s ON s.id = c.semester_id "
        "WHERE e.user_id = ? ORDER BY s.starts_on DESC, s.id DESC, c.id");
    rows.with(caller.userId);
    // 0 stands for "no semester yet", so the first row's flush adds nothing.
    std::int64_t currentSemester = 0;
    std::string semesterName;
    Json list = Json::array();
    // Appends the semester gathered so far, then resets the list after moving it out.
    auto flush = [&] {
      if (currentSemester == 0) return;
      semesters.push_back(
          Json::object({{"semester_full", semesterName}, {"courses", std::move(list)}}));
      list = Json::array();
    };
    while (rows.step()) {
      // Example: rows (S2, c1), (S2, c3), (S1, c5) give two entries, S2 with two courses and S1
      // with one. The last one is added by the flush after the loop. A student with no enrolments
      // gets an empty array.
      if (rows.integer(0) != currentSemester) {
        flush();
        currentSemester = rows.integer(0);
        semesterName = rows.text(1);
      }
      list.push_back(Json::object({{"id", idText(rows.integer(2))}, {"name", rows.text(3)}}));
    }
    flush();
  });
  Json reply = statusReply(status::kOK);
  reply.set("semesters", std::move(semesters));
  return reply;
}

// No authorization check here, so any caller gets the full list.
Json Courses::allUniversities(const Call&) {
  Json list = Json::array();
  context_.database.read([&](Connection& c) {
    auto rows = c.query("SELECT id, name FROM universities ORDER BY id");
    while (rows.step()) {
      list.push_back(Json::object({{"id", idText(rows.integer(0))}, {"name", rows.text(1)}}));
    }
  });
  Json reply = statusReply(status::kOK);
  reply.set("universities", std::move(list));
  return reply;
}

Json Courses::allSemesters(const Call&) {
  Json list = Json::array();
  context_.database.read([&](Connection& c) {
    auto rows = c.query("SELECT id, full_name FROM semesters ORDER BY starts_on DESC, id DESC");
    while (rows.step()) {
      list.push_back(Json::object({{"id", idText(rows.integer(0))}, {"name", rows.text(1)}}));
    }
  });
  Json reply = statusReply(status::kOK);
  reply.set("semesters", std::move(list));
  return reply;
}

Json Courses::coursesForEnroll(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto semesterId = call.form.identifier("semester_id");
  auto universityId = call.form.identifier("university_id");
  // Both ids must be present and parse as identifiers; otherwise the reply is sent before the
  // database is touched.
  if (!semesterId || !universityId) return statusReply(status::kMissingFields);
  Json list = Json::array();
  context_.database.read([&](Connection& c) {
    auto rows = c.query(
        "SELECT id, name, description FROM courses WHERE semester_id = ? AND university_id = ? "
        "ORDER BY id");
    rows.with(*semesterId, *universityId);
    while (rows.step()) {
      list.push_back(Json::object({{"id", idText(rows.integer(0))},
                                   {"name", rows.text(1)},
                                   {"description", rows.text(2)}}));
    }
  });
  Json reply = statusReply(status::kOK);
  reply.set("courses", std::move(list));
  return reply;
}

Json Courses::enroll(std::int64_t userId, std::optional<std::int64_t> courseId) {
  // A missing course id gets the same reply as an unknown course.
  if (!courseId) return statusReply(status::kCourseNotExist);
  return context_.database.write([&](Connection& c) {
    // The existence check runs inside the write transaction, so the course is still there when the
    // insert follows.
    if (!c.integerValue("SELECT 1 FROM courses WHERE id = ?", *courseId)) {
      return statusReply(status::kCourseNotExist);
    }
    // A repeated request gets "already enrolled" instead of a second enrolment row.
    if (Authorization::isEnrolled(c, userId, *courseId)) {
      return statusReply(status::kAlreadyEnrolled);
    }
    c.run("INSERT INTO enrolments (user_id, course_id, enrolled_at) VALUES (?, ?, ?)", userId,
          *courseId, Clock::nowText());
    return statusReply(status::kOK);
  });
}

Json Courses::enrollCourse(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  return enroll(caller.userId, call.form.identifier("course_id"));
}

Json Courses::enrollCourseByCode(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  std::string code = trimmed(call.form.text("course_code"));
  // A code that is blank after trimming counts as an unknown course, with no query made.
  if (code.empty()) return statusReply(status::kCourseNotExist);
  auto courseId = context_.database.read(
      [&](Connection& c) { return c.integerValue("SELECT id FROM courses WHERE code = ?", code); });
  return enroll(caller.userId, courseId);
}

}  // namespace kavro::server

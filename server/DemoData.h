#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/Connection.h"

namespace kavro::server {

// The demo classroom, created in an empty database on the first start and again by
// `kavro-server --reset`. Every account's password is kPassword.
//
//   demo@kavro.test      陳小安, the demo student (README)
//   lin@kavro.test       林怡君, a second student
//   pending@kavro.test   周子晴, registered but not activated (its code: admin "codes")
//   teacher@kavro.test   王大明, the teacher, author of the announcements
//   classmate1..6@kavro.test, further students
//
// Courses (codes KAVRO-101 ...), together showing every state the client has:
//   互動式程式設計 (KAVRO-101) a running question set with every question kind,
//     pictures and sounds; an open roll call; feedback open; announcements with
//     attachments and discussions with replies; answer history with a graded and an
//     ungraded quiz; roll-call history with every state and a missing time.
//   專題討論 (KAVRO-102) a running group peer evaluation with grades received; the
//     demo student signed in to the roll call on time; feedback closed; discussions
//     closed to students.
//   資料結構 (KAVRO-103) no running clicker (a draft to start); no current roll call;
//     feedback already sent; an empty forum.
//   團隊實作 (KAVRO-104) a running grouped question the demo student has no group for,
//     with one full group and one open group; a roll call the demo student missed.
//   計算機概論 (KAVRO-105) last semester's course, history only.
//   演算法 (KAVRO-108), 行動應用開發 (KAVRO-201), 人機互動 (KAVRO-202) open for enrolment.
class DemoData {
 public:
  static constexpr std::string_view kDemoEmail = "demo@kavro.test";
  static constexpr std::string_view kSecondEmail = "lin@kavro.test";
  static constexpr std::string_view kPendingEmail = "pending@kavro.test";
  static constexpr std::string_view kTeacherEmail = "teacher@kavro.test";
  static constexpr std::string_view kPassword = "demo1234";

  // Whether the database holds no account yet.
  static bool isEmpty(Connection& c);
  // Fills an empty database (inside the caller's transaction).
  static void seed(Connection& c);
  // Removes every row of every table and restarts the identifier ranges.
  static void clear(Connection& c);

  // Adds `count` activated students (emails <prefix>N@kavro.test, password kPassword)
  // enrolled in the course; for load tests and benchmarks. Returns their ids.
  static std::vector<std::int64_t> addStudents(Connection& c, std::int64_t courseId, int count,
                                               std::string_view emailPrefix);
};

}  // namespace kavro::server

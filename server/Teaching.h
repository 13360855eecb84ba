#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/Connection.h"

namespace kavro::server {

// What a teacher does in class, on the store. Each operation runs inside the caller's
// write transaction and throws TeachingError when its arguments name nothing usable;
// the admin interface and the demo data both use them.
class TeachingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Teaching {
 public:
  // A course by id or by its code.
  static std::int64_t course(Connection& c, std::string_view idOrCode);
  // A user by id or by e-mail address.
  static std::int64_t user(Connection& c, std::string_view idOrEmail);

  // Runs a clicker of the course (the given one, or the course's latest draft, or the
  // one it ran last), stopping whatever else the course was running. An evaluation gets
  // its grading pages (one per enrolled student) the first time it runs. Returns the id.
  static std::int64_t startClicker(Connection& c, std::int64_t courseId,
                                   std::optional<std::int64_t> clickerId);
  // Closes the course's running clicker; a quiz's choice items with correct answers are
  // graded (full points or 0) for everyone who answered and has no grade yet. Returns
  // the id, or nothing when nothing was running.
  static std::optional<std::int64_t> stopClicker(Connection& c, std::int64_t courseId);
  // Allows or forbids changing answers of the course's running clicker.
  static std::int64_t setChangesAllowed(Connection& c, std::int64_t courseId, bool allowed);
  static void deleteClicker(Connection& c, std::int64_t clickerId);
  // One grading page per enrolled student for an evaluation that has none yet; each page
  // gets its own copy of the evaluation's items, so that answers name their page.
  static void createPeerPages(Connection& c, std::int64_t evaluationId);
  static void gradeQuiz(Connection& c, std::int64_t clickerId);

  // Opens a new current roll call (late after `lateAfterSeconds`), or closes the open one.
  static std::int64_t openRollcall(Connection& c, std::int64_t courseId, const std::string& name,
                                   std::int64_t lateAfterSeconds);
  static std::int64_t closeRollcall(Connection& c, std::int64_t courseId);

  static std::int64_t openFeedback(Connection& c, std::int64_t courseId);
  static void closeFeedback(Connection& c, std::int64_t courseId);

  // An announcement by the course's teacher.
  static std::int64_t announce(Connection& c, std::int64_t courseId, const std::string& title,
                               const std::string& content);
  // Sets a student's points on a quiz item (between 0 and the item's points).
  static void grade(Connection& c, std::int64_t userId, std::int64_t itemId, int score);
};

}  // namespace kavro::server

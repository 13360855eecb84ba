/*
 * Holds the schema as an ordered list of SQL steps and brings a database file up to the last of
 * them. versionOf reads the highest number recorded in schema_version. migrate runs each missing
 * step in its own write transaction and records the step's number in that same transaction, so a
 * step and its record commit or roll back together. Version 1 creates the tables and indexes in
 * one text, then seeds sqlite_sequence, so a table's first AUTOINCREMENT id is its seed plus one:
 * users 1001, courses 101, questions 2001, options 50001, groups 301, roll calls 401, bulletins
 * 7001, replies 8001, and the tables seeded with 0 start at 1.
 */
#include "server/Schema.h"

#include <string>
#include <string_view>

#include "server/Connection.h"

namespace kavro::server {

namespace {

// Version 1: accounts, courses, question sets with their items, options and answers,
// groups, roll calls, feedback icons and the forum.
//
// Identifiers of different tables start in different ranges (users 1001, questions 2001,
// options 50001, ...) because the client uses question and option ids as integer tags
// of views on the same page; the ranges keep them from meeting.
constexpr std::string_view kVersion1 = R"sql(
CREATE TABLE users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL,
  last_name TEXT NOT NULL,
  first_name TEXT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('PENDING', 'VALID')),
  activation_code TEXT,
  profile_icon TEXT,
  is_teacher INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE push_keys (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  register_key TEXT NOT NULL,
  device TEXT NOT NULL,
  auto_destroy TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (user_id, register_key)
);
CREATE TABLE mail_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL CHECK (kind IN ('activation', 'reset')),
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  email TEXT NOT NULL,
  code TEXT NOT NULL,
  message TEXT NOT NULL,
  created_at TEXT NOT NULL,
  used_at TEXT
);
CREATE INDEX mail_log_by_code ON mail_log(kind, code);

CREATE TABLE universities (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL
);
CREATE TABLE semesters (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  full_name TEXT NOT NULL,
  starts_on TEXT NOT NULL
);
CREATE TABLE courses (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  university_id INTEGER NOT NULL REFERENCES universities(id),
  semester_id INTEGER NOT NULL REFERENCES semesters(id),
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  code TEXT NOT NULL UNIQUE COLLATE NOCASE,
  forum_reply TEXT NOT NULL DEFAULT 'YES' CHECK (forum_reply IN ('YES', 'NO')),
  teacher_id INTEGER REFERENCES users(id)
);
CREATE TABLE enrolments (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  course_id INTEGER NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
  enrolled_at TEXT NOT NULL,
  PRIMARY KEY (user_id, course_id)
);
CREATE INDEX enrolments_by_course ON enrolments(course_id);

-- A clicker is a row without parent: a single question ('question'), a question set
-- ('set'), a peer evaluation ('evaluation'), or the grading page of one classmate inside
-- an evaluation ('peer_page', with evaluation_id and target_user_id). Items of a set or
-- of a grading page are rows with that clicker as parent. answer_type is the kind of
-- answer of a single question or item: 'choice', 'choices' or 'essay'.
CREATE TABLE questions (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  course_id INTEGER NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
  parent_id INTEGER REFERENCES questions(id) ON DELETE CASCADE,
  position INTEGER NOT NULL DEFAULT 0,
  kind TEXT NOT NULL CHECK (kind IN ('question', 'set', 'evaluation', 'peer_page', 'item')),
  answer_type TEXT CHECK (answer_type IN ('choice', 'choices', 'essay')),
  description TEXT NOT NULL DEFAULT '',
  img_path TEXT,
  sound_path TEXT,
  restrict_type TEXT CHECK (restrict_type IN ('NO', 'MOST', 'MUST')),
  restrict_num INTEGER NOT NULL DEFAULT 0,
  is_quiz INTEGER NOT NULL DEFAULT 0,
  scores INTEGER NOT NULL DEFAULT 0,
  is_group INTEGER NOT NULL DEFAULT 0,
  is_reanswer INTEGER NOT NULL DEFAULT 1,
  status TEXT NOT NULL DEFAULT 'draft' CHECK (status IN ('draft', 'running', 'closed')),
  started_at TEXT,
  closed_at TEXT,
  deleted INTEGER NOT NULL DEFAULT 0,
  evaluation_id INTEGER REFERENCES questions(id) ON DELETE CASCADE,
  target_user_id INTEGER REFERENCES users(id) ON DELETE CASCADE,
  score_description TEXT
);
CREATE INDEX questions_by_parent ON questions(parent_id, position);
CREATE INDEX questions_by_course ON questions(course_id, status);
CREATE INDEX questions_by_evaluation ON questions(evaluation_id);

CREATE TABLE options (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  question_id INTEGER NOT NULL REFERENCES questions(id) ON DELETE CASCADE,
  position INTEGER NOT NULL DEFAULT 0,
  description TEXT NOT NULL DEFAULT '',
  label TEXT NOT NULL DEFAULT '',
  img_path TEXT,
  is_other INTEGER NOT NULL DEFAULT 0,
  is_correct INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX options_by_question ON options(question_id, position);

-- One answer of one student to one single question or item. For a grouped clicker the
-- answer of one member is stored for every member, answered_by naming the sender.
CREATE TABLE answers (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  question_id INTEGER NOT NULL REFERENCES questions(id) ON DELETE CASCADE,
  essay_text TEXT,
  answered_by INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  answered_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  PRIMARY KEY (user_id, question_id)
);
CREATE INDEX answers_by_question ON answers(question_id);
CREATE TABLE answer_choices (
  user_id INTEGER NOT NULL,
  question_id INTEGER NOT NULL,
  option_id INTEGER NOT NULL REFERENCES options(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  other_text TEXT,
  PRIMARY KEY (user_id, question_id, option_id),
  FOREIGN KEY (user_id, question_id) REFERENCES answers(user_id, question_id) ON DELETE CASCADE
);
CREATE INDEX answer_choices_by_option ON answer_choices(option_id);
CREATE TABLE grades (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  question_id INTEGER NOT NULL REFERENCES questions(id) ON DELETE CASCADE,
  score INTEGER NOT NULL,
  graded_at TEXT NOT NULL,
  PRIMARY KEY (user_id, question_id)
);

CREATE TABLE groups (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  course_id INTEGER NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
  question_id INTEGER NOT NULL REFERENCES questions(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  capacity INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX groups_by_question ON groups(question_id);
CREATE TABLE group_members (
  group_id INTEGER NOT NULL REFERENCES groups(id) ON DELETE CASCADE,
  question_id INTEGER NOT NULL REFERENCES questions(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  joined_at TEXT NOT NULL,
  PRIMARY KEY (group_id, user_id),
  UNIQUE (question_id, user_id)
);

CREATE TABLE rollcalls (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  course_id INTEGER NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  opened_at TEXT,
  opened_epoch INTEGER,
  closed_at TEXT,
  status TEXT NOT NULL CHECK (status IN ('open', 'closed')),
  is_current INTEGER NOT NULL DEFAULT 0,
  late_after_seconds INTEGER NOT NULL DEFAULT 600
);
CREATE INDEX rollcalls_by_course ON rollcalls(course_id);
CREATE TABLE rollcall_entries (
  rollcall_id INTEGER NOT NULL REFERENCES rollcalls(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  state TEXT NOT NULL CHECK (state IN ('punctual', 'late')),
  signed_at TEXT NOT NULL,
  PRIMARY KEY (rollcall_id, user_id)
);

CREATE TABLE chartlets (
  id INTEGER PRIMARY KEY,
  position INTEGER NOT NULL,
  chartlet_text TEXT NOT NULL,
  file_path TEXT NOT NULL
);
CREATE TABLE feedback_rounds (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  course_id INTEGER NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
  opened_at TEXT NOT NULL,
  closed_at TEXT
);
CREATE INDEX feedback_rounds_by_course ON feedback_rounds(course_id);
CREATE TABLE feedback (
  round_id INTEGER NOT NULL REFERENCES feedback_rounds(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  chartlet_id INTEGER NOT NULL REFERENCES chartlets(id),
  sent_at TEXT NOT NULL,
  PRIMARY KEY (round_id, user_id)
);

CREATE TABLE bulletins (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  course_id INTEGER NOT NULL REFERENCES courses(id) ON DELETE CASCADE,
  kind TEXT NOT NULL CHECK (kind IN ('announce', 'discuss')),
  author_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title TEXT,
  content TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX bulletins_by_course ON bulletins(course_id, kind);
CREATE TABLE bulletin_replies (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  bulletin_id INTEGER NOT NULL REFERENCES bulletins(id) ON DELETE CASCADE,
  author_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  content TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX bulletin_replies_by_bulletin ON bulletin_replies(bulletin_id);
CREATE TABLE attachments (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  bulletin_id INTEGER NOT NULL REFERENCES bulletins(id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  origin_file_name TEXT NOT NULL,
  file_path TEXT NOT NULL
);

INSERT INTO sqlite_sequence (name, seq) VALUES
  ('users', 1000), ('universities', 0), ('semesters', 0), ('courses', 100),
  ('questions', 2000), ('options', 50000), ('groups', 300), ('rollcalls', 400),
  ('feedback_rounds', 0), ('bulletins', 7000), ('bulletin_replies', 8000),
  ('attachments', 0), ('mail_log', 0);
)sql";

// An entry's position is its version minus one, so kSteps[0] builds version 1. A new version is
// added by appending its SQL here. migrate only runs steps above a file's recorded version, so a
// change made later to an earlier entry would never reach files already past it.
constexpr std::string_view kSteps[] = {kVersion1};

}  // namespace

// The current version is the number of steps, 1 with the single entry above, so no separate
// constant has to be kept in line with the array.
int Schema::currentVersion() {
  return static_cast<int>(std::size(kSteps));
}

// Creates the bookkeeping table first so that the query works on a fresh file. There the table is
// empty, MAX yields no value and value_or(0) reports version 0. Each applied step adds one row, so
// the version is the highest row, not the row count.
int Schema::versionOf(Connection& connection) {
  connection.execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  return static_cast<int>(
      connection.integerValue("SELECT MAX(version) FROM schema_version").value_or(0));
}

// Examples: a file at version 0 runs step 1 and records 1. A file at 1 runs nothing. A file at 2
// is refused before any step runs, so this service never writes to a layout it does not know.
void Schema::migrate(Connection& connection) {
  int version = versionOf(connection);
  if (version > currentVersion()) {
    throw DatabaseError("the database file is at schema version " + std::to_string(version) +
                        ", newer than this service (" + std::to_string(currentVersion()) + ")");
  }
  // Steps run in order from the first missing version, each committed before the next begins. A
  // failure in step n leaves the file at n-1, and the next call to migrate resumes from there.
  for (int next = version + 1; next <= currentVersion(); ++next) {
    // IMMEDIATE takes the write lock at BEGIN, so two processes opening the same file wait for
    // each other here instead of both reading the old version and both running the step. The check
    // under the lock then lets the later one skip the step.
    connection.execute("BEGIN IMMEDIATE");
    try {
      // Another process may have taken this step while we waited for the lock.
      if (connection.integerValue("SELECT MAX(version) FROM schema_version").value_or(0) < next) {
        // The whole step text goes to a single execute call. The version row is written inside the
        // same transaction, so a step is never recorded without its tables or applied without its
        // record.
        connection.execute(kSteps[next - 1]);
        connection.run("INSERT INTO schema_version (version) VALUES (?)", next);
      }
      connection.execute("COMMIT");
    } catch (...) {
      // Any failure, a DatabaseError from the step included, undoes the partial step. The failure
      // is then rethrown, so the caller sees the file still at its previous version.
      connection.execute("ROLLBACK");
      throw;
    }
  }
}

}  // namespace kavro::server

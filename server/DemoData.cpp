/*
 * Fills a database with a fixed demo world: users, two universities, two semesters, courses with
 * draft, running and closed clickers, answers, grades, groups, roll calls, feedback rounds and
 * forum posts, all written through the caller's connection. The small plan structs describe a
 * question or clicker through chained setters. Seeder turns plans into rows and returns their new
 * ids. Seeder hashes one password once and reuses the hash for every user it creates. Later steps
 * read back ids created earlier (items, options, grading pages), so the order of steps in seed
 * matters. Times are stored relative to now, so the data always looks recent.
 */
#include "server/DemoData.h"

#include <ctime>
#include <optional>

#include "server/Clock.h"
#include "server/DemoMedia.h"
#include "server/Log.h"
#include "server/Secrets.h"
#include "server/Teaching.h"

namespace kavro::server {

namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kHour = 60 * 60;

// One planned option. `img` is a picture path, and `other` marks the free-text choice.
struct OptionPlan {
  std::string text;
  bool correct = false;
  bool other = false;
  std::optional<std::string> img;
};

// These four builders cover the option shapes used below: plain, correct, the free-text "other"
// option, and a pictured option that may also be correct.
OptionPlan plain(std::string text) {
  return OptionPlan{std::move(text), false, false, std::nullopt};
}
OptionPlan right(std::string text) {
  return OptionPlan{std::move(text), true, false, std::nullopt};
}
OptionPlan other(std::string text) {
  return OptionPlan{std::move(text), false, true, std::nullopt};
}
OptionPlan pictured(std::string text, std::string_view img, bool correct = false) {
  return OptionPlan{std::move(text), correct, false, std::string(img)};
}

// A single question or item (answerType choice, choices or essay), or the text of a set
// or evaluation (no answer type).
struct QuestionPlan {
  // An empty answer type marks the title row of a set or evaluation.
  std::string answerType;
  std::string text;
  std::vector<OptionPlan> options;
  // Left empty when a question has no restriction; clicker and item then store NULL instead of an
  // empty text.
  std::string restrictType;
  int restrictNum = 0;
  int scores = 0;
  std::optional<std::string> img;
  std::optional<std::string> sound;

  // Each setter below returns *this, so a plan can be written in one expression, for example
  // choices(text).with(list).limit("MOST", 2).
  static QuestionPlan of(std::string type, std::string text) {
    QuestionPlan q;
    q.answerType = std::move(type);
    q.text = std::move(text);
    return q;
  }
  QuestionPlan& with(std::vector<OptionPlan> list) {
    options = std::move(list);
    return *this;
  }
  QuestionPlan& limit(std::string type, int number) {
    restrictType = std::move(type);
    restrictNum = number;
    return *this;
  }
  QuestionPlan& worth(int points) {
    scores = points;
    return *this;
  }
  QuestionPlan& picture(std::string_view path) {
    img = std::string(path);
    return *this;
  }
  QuestionPlan& audio(std::string_view path) {
    sound = std::string(path);
    return *this;
  }
};

QuestionPlan choice(std::string text) {
  return QuestionPlan::of("choice", std::move(text));
}
QuestionPlan choices(std::string text) {
  return QuestionPlan::of("choices", std::move(text));
}
QuestionPlan essay(std::string text) {
  return QuestionPlan::of("essay", std::move(text));
}
QuestionPlan titled(std::string text) {
  return QuestionPlan::of("", std::move(text));
}

// Settings of a clicker row (a single question, set or evaluation).
struct ClickerPlan {
  std::string kind;
  // A plan is closed unless running or draft sets another status.
  std::string status = "closed";
  std::int64_t startedSecondsAgo = 0;
  bool quiz = false;
  bool group = false;
  std::optional<std::string> scoreDescription;

  // running and draft start from closed and only change the status. A draft's zero start offset is
  // never used, because drafts get no start time.
  static ClickerPlan closed(std::string kind, std::int64_t secondsAgo) {
    ClickerPlan c;
    c.kind = std::move(kind);
    c.startedSecondsAgo = secondsAgo;
    return c;
  }
  static ClickerPlan running(std::string kind, std::int64_t secondsAgo) {
    ClickerPlan c = closed(std::move(kind), secondsAgo);
    c.status = "running";
    return c;
  }
  static ClickerPlan draft(std::string kind) {
    ClickerPlan c = closed(std::move(kind), 0);
    c.status = "draft";
    return c;
  }
  ClickerPlan& asQuiz() {
    quiz = true;
    return *this;
  }
  ClickerPlan& grouped() {
    group = true;
    return *this;
  }
  ClickerPlan& scored(std::string descriptions) {
    scoreDescription = std::move(descriptions);
    return *this;
  }
};

// Seconds from now back to `days` days ago at hour:minute, local time, so that clickers
// of one day share a chapter of the history whatever the time of day.
std::int64_t ago(int days, int hour, int minute) {
  std::time_t now = std::time(nullptr);
  std::tm when{};
  localtime_r(&now, &when);
  // mktime normalises an out-of-range day, so 14 days back from the 3rd of a month lands in the
  // previous month.
  when.tm_mday -= days;
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = 0;
  // -1 lets mktime work out daylight saving for the target date itself.
  when.tm_isdst = -1;
  // The result is positive for any past time. Callers always pass days of at least one.
  return static_cast<std::int64_t>(now - std::mktime(&when));
}

// Five options in rising order. addOptions labels them 1 to 5, which lets a score n be picked as
// option n - 1.
std::vector<OptionPlan> scale() {
  return {plain("需要加強"), plain("尚可"), plain("普通"), plain("良好"), plain("非常好")};
}

class Seeder {
 public:
  // Hashes the client digest of DemoData::kPassword once. Every row written by user and
  // pendingUser stores this same hash.
  explicit Seeder(Connection& c)
      : c_(c), hash_(Secrets::hashPassword(Secrets::clientDigest(DemoData::kPassword))) {}

  // Seeded users are VALID and were created 200 days ago. The returned id comes from lastInsertId,
  // so it must be read right after this insert on the same connection.
  std::int64_t user(std::string_view email, std::string_view lastName, std::string_view firstName,
                    std::optional<std::string> avatar = std::nullopt, bool teacher = false) {
    c_.run(
        "INSERT INTO users (email, password_hash, last_name, first_name, status, profile_icon, "
        "is_teacher, created_at) VALUES (?, ?, ?, ?, 'VALID', ?, ?, ?)",
        email, hash_, lastName, firstName, avatar, teacher ? 1 : 0,
        Clock::textFromNow(-200 * kDay));
    return c_.lastInsertId();
  }

  std::int64_t pendingUser(std::string_view email, std::string_view lastName,
                           std::string_view firstName) {
    // A random six-digit activation code. The mail_log row below records the same code and the
    // same time.
    std::string code = Secrets::randomDigits(6);
    std::string now = Clock::nowText();
    c_.run(
        "INSERT INTO users (email, password_hash, last_name, first_name, status, "
        "activation_code, created_at) VALUES (?, ?, ?, ?, 'PENDING', ?, ?)",
        email, hash_, lastName, firstName, code, now);
    std::int64_t id = c_.lastInsertId();
    c_.run(
        "INSERT INTO mail_log (kind, user_id, email, code, message, created_at) "
        "VALUES ('activation', ?, ?, ?, ?, ?)",
        id, email, code, "Kavro 帳號認證碼：" + code, now);
    return id;
  }

  std::int64_t university(std::string_view name) {
    c_.run("INSERT INTO universities (name) VALUES (?)", name);
    return c_.lastInsertId();
  }

  std::int64_t semester(std::string_view name, std::string_view fullName, std::string_view start) {
    c_.run("INSERT INTO semesters (name, full_name, starts_on) VALUES (?, ?, ?)", name, fullName,
           start);
    return c_.lastInsertId();
  }

  std::int64_t course(std::int64_t university, std::int64_t semester, std::string_view name,
                      std::string_view description, std::string_view code,
                      std::string_view forumReply, std::int64_t teacher) {
    c_.run(
        "INSERT INTO courses (university_id, semester_id, name, description, code, forum_reply, "
        "teacher_id) VALUES (?, ?, ?, ?, ?, ?, ?)",
        university, semester, name, description, code, forumReply, teacher);
    return c_.lastInsertId();
  }

  // Every enrolment is dated 150 days ago, after the users' creation date.
  void enrol(std::int64_t course, const std::vector<std::int64_t>& users) {
    for (std::int64_t user : users) {
      c_.run("INSERT INTO enrolments (user_id, course_id, enrolled_at) VALUES (?, ?, ?)", user,
             course, Clock::textFromNow(-150 * kDay));
    }
  }

  std::int64_t clicker(std::int64_t course, const ClickerPlan& plan, const QuestionPlan& q) {
    std::optional<std::string> started;
    // Only a non-draft clicker gets a start time. Only a closed one also gets a close time, 15
    // minutes after the start. Example: startedSecondsAgo 3600 starts it an hour ago and closes it
    // 45 minutes ago.
    if (plan.status != "draft") started = Clock::textFromNow(-plan.startedSecondsAgo);
    std::optional<std::string> closed;
    if (plan.status == "closed") closed = Clock::textFromNow(-plan.startedSecondsAgo + 15 * 60);
    std::optional<std::string> answerType;
    // Only a single question stores an answer type and its own options. Sets and evaluations keep
    // NULL and get their questions as items.
    if (plan.kind == "question") answerType = q.answerType;
    std::optional<std::string> restrict;
    if (!q.restrictType.empty()) restrict = q.restrictType;
    // is_reanswer is always written as 1 for seeded clickers.
    c_.run(
        "INSERT INTO questions (course_id, kind, answer_type, description, img_path, sound_path, "
        "restrict_type, restrict_num, is_quiz, is_group, is_reanswer, status, started_at, "
        "closed_at, score_description) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        course, plan.kind, answerType, q.text, q.img, q.sound, restrict, q.restrictNum,
        plan.quiz ? 1 : 0, plan.group ? 1 : 0, 1, plan.status, started, closed,
        plan.scoreDescription);
    std::int64_t id = c_.lastInsertId();
    if (plan.kind == "question") addOptions(id, q.options);
    return id;
  }

  std::int64_t item(std::int64_t parent, int position, const QuestionPlan& q) {
    std::optional<std::string> restrict;
    if (!q.restrictType.empty()) restrict = q.restrictType;
    // INSERT … SELECT copies course_id from the parent row, so every item lands in its parent's
    // course.
    c_.run(
        "INSERT INTO questions (course_id, parent_id, position, kind, answer_type, description, "
        "img_path, sound_path, restrict_type, restrict_num, scores) "
        "SELECT course_id, ?, ?, 'item', ?, ?, ?, ?, ?, ?, ? FROM questions WHERE id = ?",
        parent, position, q.answerType, q.text, q.img, q.sound, restrict, q.restrictNum, q.scores,
        parent);
    std::int64_t id = c_.lastInsertId();
    addOptions(id, q.options);
    return id;
  }

  // The option ids of a question, in order.
  std::vector<std::int64_t> options(std::int64_t question) {
    std::vector<std::int64_t> ids;
    auto rows = c_.query("SELECT id FROM options WHERE question_id = ? ORDER BY position, id");
    rows.with(question);
    while (rows.step()) ids.push_back(rows.integer(0));
    return ids;
  }

  // The items of a set or grading page, in order.
  std::vector<std::int64_t> items(std::int64_t parent) {
    std::vector<std::int64_t> ids;
    auto rows = c_.query("SELECT id FROM questions WHERE parent_id = ? ORDER BY position, id");
    rows.with(parent);
    while (rows.step()) ids.push_back(rows.integer(0));
    return ids;
  }

  std::int64_t page(std::int64_t evaluation, std::int64_t target) {
    // Dereferences without a check, so the grading page for this evaluation and target must
    // already exist.
    return *c_.integerValue(
        "SELECT id FROM questions WHERE evaluation_id = ? AND target_user_id = ?", evaluation,
        target);
  }

  void choose(std::int64_t user, std::int64_t question, const std::vector<std::int64_t>& options,
              std::optional<std::string> otherText = std::nullopt) {
    // The head row is written first, with no essay text, and the choice rows follow in the order
    // given.
    head(user, question, std::nullopt);
    for (std::size_t i = 0; i < options.size(); ++i) {
      // A missing option id gives nullopt, which does not compare equal to 1, so it counts as not
      // "other". Free text is stored only on options flagged as other.
      bool other = c_.integerValue("SELECT is_other FROM options WHERE id = ?", options[i]) == 1;
      c_.run(
          "INSERT INTO answer_choices (user_id, question_id, option_id, position, other_text) "
          "VALUES (?, ?, ?, ?, ?)",
          user, question, options[i], static_cast<std::int64_t>(i),
          other ? otherText : std::nullopt);
    }
  }

  // An essay answer is a head row alone, with no choice rows.
  void write(std::int64_t user, std::int64_t question, std::string_view text) {
    head(user, question, std::string(text));
  }

  void grade(std::int64_t user, std::int64_t question, int score) {
    c_.run("INSERT INTO grades (user_id, question_id, score, graded_at) VALUES (?, ?, ?, ?)", user,
           question, score, Clock::nowText());
  }

  std::int64_t group(std::int64_t course, std::int64_t clicker, std::string_view name,
                     const std::vector<std::int64_t>& members) {
    // Every group is created with capacity 4, two days ago.
    c_.run(
        "INSERT INTO groups (course_id, question_id, name, capacity, created_at) "
        "VALUES (?, ?, ?, 4, ?)",
        course, clicker, name, Clock::textFromNow(-2 * kDay));
    std::int64_t id = c_.lastInsertId();
    for (std::size_t i = 0; i < members.size(); ++i) {
      c_.run(
          "INSERT INTO group_members (group_id, question_id, user_id, joined_at) "
          "VALUES (?, ?, ?, ?)",
          id, clicker, members[i],
          Clock::textFromNow(-2 * kDay + static_cast<std::int64_t>(i) * 60));
    }
    return id;
  }

  // A past roll call; `states` gives each student's sign-in ("punctual", "late"), others
  // missed it.
  void pastRollcall(std::int64_t course, std::string_view name,
                    std::optional<std::int64_t> secondsAgo,
                    const std::vector<std::pair<std::int64_t, std::string>>& states) {
    std::optional<std::string> opened;
    std::optional<std::int64_t> epoch;
    // With an offset, the roll call opens and closes at the same moment. Without one, opened_at,
    // opened_epoch and closed_at stay NULL.
    if (secondsAgo) {
      epoch = Clock::nowEpoch() - *secondsAgo;
      opened = Clock::text(*epoch);
    }
    c_.run(
        "INSERT INTO rollcalls (course_id, name, opened_at, opened_epoch, closed_at, status, "
        "is_current) VALUES (?, ?, ?, ?, ?, 'closed', 0)",
        course, name, opened, epoch, opened);
    std::int64_t id = c_.lastInsertId();
    // Only students listed in `states` get an entry. Each entry is signed at the opening time, or
    // now when there is none.
    for (const auto& [user, state] : states) {
      c_.run(
          "INSERT INTO rollcall_entries (rollcall_id, user_id, state, signed_at) "
          "VALUES (?, ?, ?, ?)",
          id, user, state, opened.value_or(Clock::nowText()));
    }
  }

  // Signs into an existing roll call at the current time.
  void signIn(std::int64_t rollcall, std::int64_t user, std::string_view state) {
    c_.run(
        "INSERT INTO rollcall_entries (rollcall_id, user_id, state, signed_at) VALUES (?, ?, ?, ?)",
        rollcall, user, state, Clock::nowText());
  }

  void feedback(std::int64_t round, std::int64_t user, std::int64_t chartlet) {
    c_.run("INSERT INTO feedback (round_id, user_id, chartlet_id, sent_at) VALUES (?, ?, ?, ?)",
           round, user, chartlet, Clock::nowText());
  }

  std::int64_t bulletin(std::int64_t course, std::string_view kind, std::int64_t author,
                        std::optional<std::string> title, std::string_view content,
                        std::int64_t secondsAgo) {
    // A nullopt title is stored as NULL.
    c_.run(
        "INSERT INTO bulletins (course_id, kind, author_id, title, content, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        course, kind, author, title, content, Clock::textFromNow(-secondsAgo));
    return c_.lastInsertId();
  }

  void reply(std::int64_t bulletin, std::int64_t author, std::string_view content,
             std::int64_t secondsAgo) {
    c_.run(
        "INSERT INTO bulletin_replies (bulletin_id, author_id, content, created_at) "
        "VALUES (?, ?, ?, ?)",
        bulletin, author, content, Clock::textFromNow(-secondsAgo));
  }

  void attach(std::int64_t bulletin, int position, std::string_view name, std::string_view path) {
    c_.run(
        "INSERT INTO attachments (bulletin_id, position, origin_file_name, file_path) "
        "VALUES (?, ?, ?, ?)",
        bulletin, position, name, path);
  }

  Connection& connection() { return c_; }

 private:
  void addOptions(std::int64_t question, const std::vector<OptionPlan>& options) {
    for (std::size_t i = 0; i < options.size(); ++i) {
      const OptionPlan& o = options[i];
      // Labels are 1-based texts, so three options get "1", "2", "3", while positions stay
      // 0-based.
      c_.run(
          "INSERT INTO options (question_id, position, description, label, img_path, is_other, "
          "is_correct) VALUES (?, ?, ?, ?, ?, ?, ?)",
          question, static_cast<std::int64_t>(i), o.text, std::to_string(i + 1), o.img,
          o.other ? 1 : 0, o.correct ? 1 : 0);
    }
  }

  void head(std::int64_t user, std::int64_t question, std::optional<std::string> essay) {
    // The answer is dated an hour ago, both answered and updated, and the student is recorded as
    // its own answerer.
    std::string when = Clock::textFromNow(-kHour);
    c_.run(
        "INSERT INTO answers (user_id, question_id, essay_text, answered_by, answered_at, "
        "updated_at) VALUES (?, ?, ?, ?, ?, ?)",
        user, question, essay, user, when, when);
  }

  Connection& c_;
  std::string hash_;
};

std::string str(std::string_view text) {
  return std::string(text);
}

}  // namespace

bool DemoData::isEmpty(Connection& c) {
  // Only the users table is checked. Any seeded user makes the database count as non-empty.
  return !c.integerValue("SELECT 1 FROM users LIMIT 1").has_value();
}

void DemoData::clear(Connection& c) {
  // Deletes the tables in this listed order, ending with users.
  for (const char* table : {"attachments",      "bulletin_replies",
                            "bulletins",        "feedback",
                            "feedback_rounds",  "chartlets",
                            "rollcall_entries", "rollcalls",
                            "group_members",    "groups",
                            "grades",           "answer_choices",
                            "answers",          "options",
                            "questions",        "enrolments",
                            "courses",          "semesters",
                            "universities",     "mail_log",
                            "push_keys",        "users"}) {
    c.execute(std::string("DELETE FROM ") + table);
  }
  // Rewrites the AUTOINCREMENT counters, so the next user id is 1001, the next course 101 and the
  // next question 2001. Every other table that has a counter row starts again at 1. Tables with no
  // row in sqlite_sequence are untouched.
  c.execute(
      "UPDATE sqlite_sequence SET seq = CASE name WHEN 'users' THEN 1000 WHEN 'courses' THEN 100 "
      "WHEN 'questions' THEN 2000 WHEN 'options' THEN 50000 WHEN 'groups' THEN 300 "
      "WHEN 'rollcalls' THEN 400 WHEN 'bulletins' THEN 7000 WHEN 'bulletin_replies' THEN 8000 "
      "ELSE 0 END");
}

void DemoData::seed(Connection& c) {
  // Seeder writes through `c`, and the direct inserts and Teaching calls below use the same
  // connection.
  Seeder s(c);

  // People.
  std::int64_t teacher =
      s.user(kTeacherEmail, "王", "大明", DemoMedia::personAvatar(5), /*teacher=*/true);
  std::int64_t demo = s.user(kDemoEmail, "陳", "小安", DemoMedia::personAvatar(1));
  std::int64_t lin = s.user(kSecondEmail, "林", "怡君", DemoMedia::personAvatar(2));
  std::int64_t zhang = s.user("classmate1@kavro.test", "張", "志豪", DemoMedia::personAvatar(3));
  std::int64_t li = s.user("classmate2@kavro.test", "李", "佳蓉");
  std::int64_t huang = s.user("classmate3@kavro.test", "黃", "冠宇", DemoMedia::personAvatar(4));
  std::int64_t wu = s.user("classmate4@kavro.test", "吳", "雅婷");
  std::int64_t liu = s.user("classmate5@kavro.test", "劉", "承恩");
  std::int64_t tsai = s.user("classmate6@kavro.test", "蔡", "宜臻");
  s.pendingUser(kPendingEmail, "周", "子晴");

  // Places and terms.
  std::int64_t kavroU = s.university("卡芙羅大學");
  std::int64_t galaxyU = s.university("星河科技大學");
  std::int64_t lastTerm = s.semester("113-1", "113學年度第1學期", "2024-09-01");
  std::int64_t thisTerm = s.semester("113-2", "113學年度第2學期", "2025-02-17");

  // Feedback icons, shared by every course.
  const std::pair<const char*, std::string_view> kIcons[] = {{"聽懂了", DemoMedia::kGotIt},
                                                             {"有點難", DemoMedia::kHard},
                                                             {"太快了", DemoMedia::kTooFast},
                                                             {"很有趣", DemoMedia::kFun}};
  // Chartlets get explicit ids 1 to 4, which lets the feedback rows below name icons 1 and 2
  // directly.
  for (int i = 0; i < 4; ++i) {
    c.run("INSERT INTO chartlets (id, position, chartlet_text, file_path) VALUES (?, ?, ?, ?)",
          i + 1, i, kIcons[i].first, kIcons[i].second);
  }

  // --- 互動式程式設計: the running question set, roll call, feedback, forum, history.
  std::int64_t programming =
      s.course(kavroU, thisTerm, "互動式程式設計",
               "從零開始學 C++：變數、流程控制、函式與遞迴，每週課堂即時問答。", "KAVRO-101", "YES",
               teacher);
  s.enrol(programming, {demo, lin, zhang, li, huang, wu, liu, tsai});
  {
    // A set running for ten minutes. Its six items cover a pictured single choice, an at-most-2
    // choice, an exactly-2 choice, an unrestricted choice with "other", an audio question and an
    // essay.
    std::int64_t set =
        s.clicker(programming, ClickerPlan::running("set", 10 * 60),
                  titled("第三週 隨堂練習：圖形、容器與遞迴").audio(DemoMedia::kChime));
    s.item(set, 0,
           choice("下列哪一個圖形的角最多？")
               .with({pictured("圓形", DemoMedia::kCircle),
                      pictured("正方形", DemoMedia::kSquare, true),
                      pictured("三角形", DemoMedia::kTriangle)})
               .picture(DemoMedia::kShapes));
    s.item(set, 1,
           choices("下列哪些是 C++ 標準函式庫的容器？（至多選 2 項）")
               .with({right("std::vector"), right("std::map"), plain("printf"), other("其他")})
               .limit("MOST", 2));
    s.item(set, 2,
           choices("請選出所有的質數（應選 2 項）")
               .with({right("2"), plain("4"), right("7"), plain("9")})
               .limit("MUST", 2));
    s.item(set, 3,
           choices("你用過哪些作業系統？")
               .with({plain("Linux"), plain("macOS"), plain("Windows"), other("其他")})
               .limit("NO", 0));
    s.item(set, 4,
           choice("聽聽看這段聲音，它的音高最接近哪一個音？")
               .with({right("A4（440 Hz）"), plain("C5（523 Hz）"), other("其他")})
               .audio(DemoMedia::kTone));
    s.item(set, 5, essay("請用一句話說明什麼是遞迴。"));
    // Two classmates have answered already.
    auto items = s.items(set);
    // Two classmates answer every item. Option indexes follow display order, for example options 0
    // and 2 of the third item, the two marked correct.
    for (std::int64_t student : {zhang, li}) {
      s.choose(student, items[0], {s.options(items[0])[1]});
      s.choose(student, items[1], {s.options(items[1])[0]});
      s.choose(student, items[2], {s.options(items[2])[0], s.options(items[2])[2]});
      s.choose(student, items[3], {s.options(items[3])[0]});
      s.choose(student, items[4], {s.options(items[4])[0]});
      s.write(student, items[5], "函式呼叫自己，並有終止條件。");
    }
  }
  {
    // History: two days of closed clickers.
    std::int64_t warmUp =
        s.clicker(programming, ClickerPlan::closed("question", ago(14, 10, 10)),
                  choice("第一週 暖身：你比較喜歡哪一種程式語言？")
                      .with({plain("C++"), plain("Python"), plain("JavaScript"), other("其他")}));
    s.choose(demo, warmUp, {s.options(warmUp)[0]});
    std::int64_t binary = s.clicker(programming, ClickerPlan::closed("question", ago(14, 10, 20)),
                                    choice("第一週 小測：十進位的 2 在二進位中寫作？")
                                        .with({right("10"), plain("11"), plain("2")}));
    s.choose(demo, binary, {s.options(binary)[1]});
    std::int64_t survey = s.clicker(programming, ClickerPlan::closed("question", ago(14, 10, 30)),
                                    essay("第一週 課程回饋：你希望這門課多講哪些主題？"));
    s.write(demo, survey, "希望多介紹 STL 和除錯技巧。");

    std::int64_t graded = s.clicker(
        programming, ClickerPlan::closed("set", ago(7, 10, 10)).asQuiz(), titled("第二週 小考"));
    std::int64_t g1 = s.item(
        graded, 0,
        choice("sizeof(char) 等於多少？").with({right("1"), plain("2"), plain("4")}).worth(5));
    std::int64_t g2 = s.item(graded, 1,
                             choices("下列哪些是迴圈敘述？")
                                 .with({right("for"), right("while"), plain("if"), plain("switch")})
                                 .worth(5)
                                 .picture(DemoMedia::kChart));
    std::int64_t g3 = s.item(graded, 2, essay("說明 stack 與 heap 的差別。").worth(10));
    s.choose(demo, g1, {s.options(g1)[0]});
    s.choose(demo, g2, {s.options(g2)[0], s.options(g2)[2]});
    s.write(demo, g3, "stack 由編譯器自動管理，heap 需要自己配置與釋放。");
    // The first quiz is fully graded: 5 of 5, 0 of 5 and 7 of 10. The second quiz's items get
    // answers but no grades, so their grade lookups find nothing.
    s.grade(demo, g1, 5);
    s.grade(demo, g2, 0);
    s.grade(demo, g3, 7);

    std::int64_t ungraded =
        s.clicker(programming, ClickerPlan::closed("set", ago(7, 10, 40)).asQuiz(),
                  titled("第二週 課後測驗"));
    std::int64_t u1 = s.item(ungraded, 0,
                             choice("std::vector 的 push_back 平均時間複雜度為？")
                                 .with({right("O(1)"), plain("O(n)"), plain("O(log n)")})
                                 .worth(4));
    std::int64_t u2 = s.item(ungraded, 1, essay("什麼是參考（reference）？").worth(6));
    s.choose(demo, u1, {s.options(u1)[0]});
    s.write(demo, u2, "參考是變數的別名。");
  }
  {
    // Past roll calls 14, 7 and 3 days ago, plus one with no opening time.
    s.pastRollcall(programming, "第一週 點名", 14 * kDay, {{demo, "punctual"}, {lin, "punctual"}});
    s.pastRollcall(programming, "第二週 點名", 7 * kDay, {{demo, "late"}, {lin, "punctual"}});
    s.pastRollcall(programming, "第二週 補點名", std::nullopt, {{demo, "punctual"}});
    s.pastRollcall(programming, "第三週 點名", 3 * kDay, {{lin, "late"}});
    // A current roll call opened through Teaching, signed by one classmate.
    std::int64_t current = Teaching::openRollcall(c, programming, "第四週 點名", 600);
    s.signIn(current, zhang, "punctual");
    // The open feedback round gets two rows, pointing at chartlets 1 and 2.
    std::int64_t round = Teaching::openFeedback(c, programming);
    s.feedback(round, zhang, 1);
    s.feedback(round, li, 2);
  }
  {
    std::int64_t midterm = s.bulletin(programming, "announce", teacher, str("期中專題說明"),
                                      "期中專題兩到四人一組，請在第六週前完成分組。\n"
                                      "繳交內容：原始碼、簡報與五分鐘的展示影片。\n"
                                      "課程大綱與系統架構圖請見附件。",
                                      5 * kDay);
    s.attach(midterm, 0, "課程大綱.txt", DemoMedia::kSyllabus);
    s.attach(midterm, 1, "系統架構圖.png", DemoMedia::kDiagram);
    s.bulletin(programming, "announce", teacher, std::nullopt, "本週四的課改到資訊館 201 教室。",
               2 * kDay);
    s.bulletin(programming, "announce", teacher, str("作業二公告"),
               "作業二已公布，繳交期限為下週五晚上 11:59。", kDay);
    std::int64_t recursion =
        s.bulletin(programming, "discuss", lin, str("遞迴的終止條件要怎麼寫？"),
                   "寫費氏數列的時候一直 stack overflow，是不是終止條件寫錯了？", 3 * kDay);
    // Reply offsets are smaller than the post's 3 days, so replies come after the post and in
    // listed order.
    s.reply(recursion, teacher, "先確認 n <= 1 時有直接回傳，再看看遞迴呼叫的參數有沒有變小。",
            3 * kDay - 2 * kHour);
    s.reply(recursion, demo, "我也遇過，後來發現是把 n - 1 寫成 n 了。", 3 * kDay - 3 * kHour);
    s.reply(recursion, zhang, "可以在函式開頭印出 n 來追蹤。", 2 * kDay);
    s.bulletin(programming, "discuss", li, str("期中分組找組員"),
               "還缺兩位組員，想做校園導覽 App 的同學歡迎私訊！", kDay);
    std::int64_t homework =
        s.bulletin(programming, "discuss", demo, str("作業二第三題的輸入格式"),
                   "請問第三題的輸入是一行一個數字，還是用空白分隔？", 20 * kHour);
    s.reply(homework, huang, "題目說明裡的範例是用空白分隔的。", 18 * kHour);
  }

  // --- 專題討論: a running group peer evaluation.
  std::int64_t seminar = s.course(kavroU, thisTerm, "專題討論", "期中專題的分組報告與同儕互評。",
                                  "KAVRO-102", "NO", teacher);
  s.enrol(seminar, {demo, lin, zhang, li, huang, wu, liu});
  {
    // A grouped evaluation running for an hour. Its score descriptions form a five-text JSON
    // array, one per option of scale().
    std::int64_t evaluation =
        s.clicker(seminar,
                  ClickerPlan::running("evaluation", kHour)
                      .grouped()
                      .scored(R"(["需要加強","尚可","普通","良好","非常好"])"),
                  titled("期中專題互評"));
    s.item(evaluation, 0, choice("簡報表現").with(scale()));
    s.item(evaluation, 1, choice("內容完整度").with(scale()));
    s.item(evaluation, 2, essay("給這位同學的建議"));
    // The grade lambda later finds grading pages by evaluation and target, so it relies on this
    // call having created them after the items.
    Teaching::createPeerPages(c, evaluation);
    s.group(seminar, evaluation, "第一組", {demo, zhang, li});
    s.group(seminar, evaluation, "第二組", {lin, huang, wu});

    // Grades: score options are 1..5 in order, so score n is option n - 1.
    auto grade = [&](std::int64_t grader, std::int64_t target, int first, int second,
                     std::string_view comment) {
      // Picks options by score, for example first = 4 selects options[3] of the first item.
      auto items = s.items(s.page(evaluation, target));
      s.choose(grader, items[0], {s.options(items[0])[first - 1]});
      s.choose(grader, items[1], {s.options(items[1])[second - 1]});
      if (!comment.empty()) s.write(grader, items[2], comment);
    };
    grade(lin, demo, 4, 5, "簡報很清楚，可以再多舉一些例子。");
    grade(zhang, demo, 5, 4, "投影片設計得很好！");
    // An empty comment writes no essay answer for that page.
    grade(huang, demo, 3, 4, "");
    grade(demo, zhang, 4, 4, "分工很清楚，展示很流暢。");
    grade(wu, lin, 5, 5, "完美！");
    grade(zhang, lin, 4, 4, "很有條理。");

    // Each course gets its current roll call and feedback round through Teaching, on the same
    // connection as the seeding.
    std::int64_t current = Teaching::openRollcall(c, seminar, "第四週 點名", 600);
    s.signIn(current, demo, "punctual");
    Teaching::openFeedback(c, seminar);
    Teaching::closeFeedback(c, seminar);
    s.bulletin(seminar, "announce", teacher, str("互評說明"),
               "請替每一位同學的期中報告評分並留下建議，互評結果占學期成績 10%。", 2 * kDay);
    std::int64_t rubric = s.bulletin(seminar, "discuss", zhang, str("互評的評分標準？"),
                                     "請問簡報表現的 5 分和 4 分差在哪裡？", kDay);
    s.reply(rubric, teacher, "5 分代表完全不看稿、時間控制精準。", 20 * kHour);
  }

  // --- 資料結構: nothing running.
  std::int64_t structures =
      s.course(kavroU, thisTerm, "資料結構", "陣列、鏈結串列、堆疊、佇列、樹與圖。", "KAVRO-103",
               "YES", teacher);
  s.enrol(structures, {demo, zhang, li, huang, wu, liu, tsai});
  {
    // A draft set gets no start time and no answers.
    std::int64_t draft =
        s.clicker(structures, ClickerPlan::draft("set"), titled("第五週 堆疊與佇列"));
    s.item(draft, 0,
           choice("堆疊（stack）的存取順序是？").with({plain("先進先出"), right("後進先出")}));
    s.item(draft, 1, essay("舉一個生活中佇列的例子。"));
    std::int64_t lists =
        s.clicker(structures, ClickerPlan::closed("set", ago(6, 14, 0)), titled("第四週 鏈結串列"));
    std::int64_t l1 = s.item(lists, 0,
                             choice("在單向鏈結串列的開頭插入節點的時間複雜度為？")
                                 .with({right("O(1)"), plain("O(n)")}));
    s.choose(demo, l1, {s.options(l1)[0]});
    s.pastRollcall(structures, "第三週 點名", 8 * kDay, {{demo, "punctual"}});
    s.pastRollcall(structures, "第四週 點名", 6 * kDay, {{demo, "late"}});
    std::int64_t round = Teaching::openFeedback(c, structures);
    s.feedback(round, demo, 1);
  }

  // --- 團隊實作: a running grouped question; the demo student has no group yet.
  std::int64_t teamwork = s.course(kavroU, thisTerm, "團隊實作", "以小組完成一個行動應用程式。",
                                   "KAVRO-104", "YES", teacher);
  s.enrol(teamwork, {demo, lin, zhang, li, huang, wu, liu, tsai});
  {
    // A grouped question running for 20 minutes. One group has four members and one has a single
    // member; the demo student is in neither.
    std::int64_t topic = s.clicker(
        teamwork, ClickerPlan::running("question", 20 * 60).grouped(),
        choice("請各組選擇期末專題的主題")
            .with({plain("校園導覽 App"), plain("記帳小幫手"), plain("課表提醒"), other("其他")}));
    s.group(teamwork, topic, "第一組", {lin, zhang, li, huang});
    s.group(teamwork, topic, "第二組", {wu});
    // Opened and closed again right away, so this course ends with its roll call closed.
    Teaching::openRollcall(c, teamwork, "第四週 點名", 600);
    Teaching::closeRollcall(c, teamwork);
    s.bulletin(teamwork, "announce", teacher, str("分組提醒"), "請在本週內完成分組並選定主題。",
               kDay);
  }

  // --- 計算機概論: last semester.
  std::int64_t intro =
      s.course(kavroU, lastTerm, "計算機概論", "計算機的組成、資料表示法與程式設計入門。",
               "KAVRO-105", "YES", teacher);
  s.enrol(intro, {demo, zhang});
  {
    // Last semester's quiz, 120 days ago: both items answered and graded 10 and 8 out of 10.
    std::int64_t finalQuiz = s.clicker(intro, ClickerPlan::closed("set", ago(120, 9, 0)).asQuiz(),
                                       titled("期末考前複習"));
    std::int64_t f1 = s.item(finalQuiz, 0,
                             choice("一個位元組（byte）有幾個位元？")
                                 .with({plain("4"), right("8"), plain("16")})
                                 .worth(10));
    std::int64_t f2 = s.item(finalQuiz, 1, essay("說明編譯器與直譯器的差別。").worth(10));
    s.choose(demo, f1, {s.options(f1)[1]});
    s.write(demo, f2, "編譯器先把整個程式翻成機器碼，直譯器邊讀邊執行。");
    s.grade(demo, f1, 10);
    s.grade(demo, f2, 8);
    std::int64_t hello =
        s.clicker(intro, ClickerPlan::closed("question", ago(150, 9, 0)), essay("第一週 自我介紹"));
    s.write(demo, hello, "大家好，我是小安，喜歡寫程式和打球。");
    s.pastRollcall(intro, "期末考點名", 120 * kDay, {{demo, "punctual"}});
    s.pastRollcall(intro, "第一週 點名", 150 * kDay, {{demo, "punctual"}});
  }

  // --- Open for enrolment.
  s.course(kavroU, thisTerm, "演算法", "分治法、動態規劃、貪婪演算法與圖論演算法。", "KAVRO-108",
           "YES", teacher);
  s.course(galaxyU, thisTerm, "行動應用開發", "使用跨平台框架開發手機應用程式，期末上架發表。",
           "KAVRO-201", "YES", teacher);
  s.course(galaxyU, thisTerm, "人機互動", "使用者研究、原型設計與可用性測試。", "KAVRO-202", "YES",
           teacher);
  s.course(galaxyU, lastTerm, "網頁程式設計", "HTML、CSS 與 JavaScript 入門。", "KAVRO-203", "YES",
           teacher);
}

std::vector<std::int64_t> DemoData::addStudents(Connection& c, std::int64_t courseId, int count,
                                                std::string_view emailPrefix) {
  // Uses the same password hash as seed and one timestamp for all new rows.
  std::string hash = Secrets::hashPassword(Secrets::clientDigest(kPassword));
  std::string now = Clock::nowText();
  std::vector<std::int64_t> ids;
  // Emails are the prefix plus 1 to count. A count of zero or less adds nobody and returns an
  // empty list.
  for (int i = 1; i <= count; ++i) {
    std::string email = std::string(emailPrefix) + std::to_string(i) + "@kavro.test";
    c.run(
        "INSERT INTO users (email, password_hash, last_name, first_name, status, created_at) "
        "VALUES (?, ?, '學生', ?, 'VALID', ?)",
        email, hash, std::to_string(i), now);
    ids.push_back(c.lastInsertId());
    c.run("INSERT INTO enrolments (user_id, course_id, enrolled_at) VALUES (?, ?, ?)", ids.back(),
          courseId, now);
  }
  return ids;
}

}  // namespace kavro::server

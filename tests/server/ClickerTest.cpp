/*
 * Drives the clicker endpoints end to end. It submits combo answers, reads them back through
 * current_clicker and one_clicker, and checks how teacher actions sent through admin() change what
 * is accepted and shown. Those actions are forbid and allow changes, start, stop, and grade.
 * comboBody builds requests in the client's layout of parallel arrays. The ServerClicker fixture
 * resolves the running set of KAVRO-101 with its six items and their options in position order, so
 * tests index items_ and options_ instead of fixed ids. Other tests cover per-answer validation,
 * two "other" options in one question, grouped questions, peer evaluation and quiz history.
 */
#include <gtest/gtest.h>

#include <set>

#include "server/Clock.h"
#include "service/FormBody.h"
#include "tests/server/ServerFixture.h"

namespace kavro::server {
namespace {

// One question of a submission, as the live question screen collects it.
struct Answer {
  // type goes out as types[]. optionText carries comma-separated option ids for choices, or the
  // essay text itself for an essay, as the cases below use it.
  std::string type, questionId, optionText;
  std::vector<std::string> answers;  // option_answers[] pieces
};

// The body of create_combo_clicker_result, built the way the client builds it.
std::string comboBody(const std::string& session, const std::vector<Answer>& answers) {
  // The arrays are built separately and joined as types, question_ids, option_ids, then
  // option_answers. Each question adds one element to the first three but as many option_answers[]
  // pieces as its answers vector holds, so pieces after a multi-piece question no longer line up
  // by index.
  std::string types, questions, options, texts;
  for (const Answer& a : answers) {
    types += formatBody("&types[]=%@", {a.type});
    questions += formatBody("&question_ids[]=%@", {a.questionId});
    options += formatBody("&option_ids[]=%@", {a.optionText});
    // Values pass through formatBody instead of being concatenated raw. kEssay's "&", "+", "=" and
    // "%" must come back intact, which depends on that.
    for (const std::string& text : a.answers) texts += formatBody("&option_answers[]=%@", {text});
  }
  return "device=IOS&" + session + types + questions + options + texts;
}

// Keeps the votes' option ids in reply order, with "?" for a vote lacking one, so comparisons also
// check the order the server returns.
std::vector<std::string> optionIdsOf(const Json& votes) {
  std::vector<std::string> ids;
  for (const Json& mark : votes.items()) ids.emplace_back(mark["clicker_option_id"].textOr("?"));
  return ids;
}

class ServerClicker : public ServerFixture {
 protected:
  // Reads the items and, for each item, its options inside one read callback. options_[i]
  // therefore lines up with items_[i]. The six-item assertion stops every test at once if the
  // seeded set changes shape.
  void SetUp() override {
    ServerFixture::SetUp();
    demo_ = session("demo@kavro.test");
    c101_ = courseId("KAVRO-101");
    set_ = idOf("SELECT id FROM questions WHERE course_id = ? AND status = 'running'",
                std::stoll(c101_));
    read([&](Connection& c) {
      auto items = c.query("SELECT id FROM questions WHERE parent_id = ? ORDER BY position");
      items.with(std::stoll(set_));
      while (items.step()) {
        items_.push_back(std::to_string(items.integer(0)));
        std::vector<std::string> options;
        auto rows = c.query("SELECT id FROM options WHERE question_id = ? ORDER BY position");
        rows.with(items.integer(0));
        while (rows.step()) options.push_back(std::to_string(rows.integer(0)));
        options_.push_back(options);
      }
    });
    ASSERT_EQ(items_.size(), 6u);
  }

  HttpReply current(const std::string& who, const std::string& course) {
    return post("current_clicker", who + "&course_id=" + course);
  }
  // Reads the per-answer statuses from reply["each"] in order, with "?" for a missing one, so a
  // whole submission can be compared as one vector.
  std::vector<std::string> statuses(const HttpReply& reply) {
    std::vector<std::string> list;
    for (const Json& each : reply["each"].items()) list.emplace_back(each["status"].textOr("?"));
    return list;
  }

  std::string demo_, c101_, set_;
  std::vector<std::string> items_;
  std::vector<std::vector<std::string>> options_;
};

// Mixes characters that are special in form bodies with a newline and non-ASCII text, so the essay
// round trip shows the text is stored and returned unchanged.
const std::string kEssay = "遞迴 = 自己呼叫自己 & 終止 + 100%\n第二行";

TEST_F(ServerClicker, AnswersComeBackInLaterDocumentsUntilTheTeacherStops) {
  const auto& o = options_;
  // Choices are listed in click order; item 3 sends option 3 before option 0, and the votes are
  // expected back in that same order. Text pieces show up on the option they belong to: item 1's
  // and item 3's on option 3, item 4's on option 2. NO_ANSWER pieces leave answers empty.
  std::vector<Answer> answers = {
      {"choice", items_[0], o[0][1], {"NO_ANSWER"}},
      {"choices", items_[1], o[1][1] + "," + o[1][3], {"Qt 的 QList & 其他"}},
      {"choices", items_[2], o[2][0] + "," + o[2][2], {"NO_ANSWER"}},
      {"choices", items_[3], o[3][3] + "," + o[3][0], {"FreeBSD+Haiku"}},
      {"choice", items_[4], o[4][2], {"大概是 La"}},
      {"essay", items_[5], kEssay, {kEssay}},
  };
  HttpReply sent = post("create_combo_clicker_result", comboBody(demo_, answers));
  ASSERT_EQ(sent.status(), "OK") << sent.body;
  EXPECT_EQ(sent["pass"], "YES");
  EXPECT_EQ(statuses(sent), std::vector<std::string>(6, "OK"));

  HttpReply doc = current(demo_, c101_);
  const Json& clicker = doc["clicker"];
  // After a full submission, vote still reads "NO" while changes are allowed. The flag below is
  // what records that an answer exists and may still change.
  EXPECT_EQ(clicker["vote"], "NO");  // changes are allowed while it runs
  EXPECT_EQ(clicker["already_answered_and_can_be_modified"], "YES");
  const Json& combos = clicker["question"]["combos"];
  EXPECT_EQ(combos[0]["vote"], o[0][1]);
  EXPECT_EQ(optionIdsOf(combos[1]["votes"]), (std::vector<std::string>{o[1][1], o[1][3]}));
  EXPECT_EQ(combos[1]["options"][3]["answer"], "Qt 的 QList & 其他");
  EXPECT_EQ(combos[1]["options"][1]["answer"], "");
  EXPECT_EQ(optionIdsOf(combos[2]["votes"]), (std::vector<std::string>{o[2][0], o[2][2]}));
  EXPECT_EQ(optionIdsOf(combos[3]["votes"]), (std::vector<std::string>{o[3][3], o[3][0]}));
  EXPECT_EQ(combos[3]["options"][3]["answer"], "FreeBSD+Haiku");
  EXPECT_EQ(combos[4]["vote"], o[4][2]);
  EXPECT_EQ(combos[4]["options"][2]["answer"], "大概是 La");
  EXPECT_EQ(combos[5]["vote"], kEssay);
  // While it runs, the correct answers stay hidden.
  EXPECT_EQ(combos[0]["correct_array"].size(), 0u);
  // While running, even the correct option reports "NO". The same option reports "YES" in the
  // history once the clicker is stopped.
  EXPECT_EQ(combos[0]["options"][1]["correctness"], "NO");

  // The teacher forbids changes: the answer is locked and a second send is refused.
  ASSERT_EQ(admin("forbid-changes", "course=KAVRO-101").status(), "OK");
  HttpReply locked = current(demo_, c101_);
  EXPECT_EQ(locked["clicker"]["vote"], "YES");
  EXPECT_EQ(locked["clicker"]["question"]["is_reanswer"], "NO");
  // A refused change still gets request status "OK" and pass "YES". The refusal appears only in
  // the per-answer status, so callers must read each[].
  HttpReply refused = post("create_combo_clicker_result",
                           comboBody(demo_, {{"choice", items_[0], o[0][0], {"NO_ANSWER"}}}));
  EXPECT_EQ(refused.status(), "OK");
  EXPECT_EQ(refused["pass"], "YES");
  EXPECT_EQ(statuses(refused), (std::vector<std::string>{"can not modify"}));
  EXPECT_EQ(current(demo_, c101_)["clicker"]["question"]["combos"][0]["vote"], o[0][1]);

  // Allowed again, a change goes through and leaves the other answers as they were.
  ASSERT_EQ(admin("allow-changes", "course=KAVRO-101").status(), "OK");
  HttpReply changed = post("create_combo_clicker_result",
                           comboBody(demo_, {{"choice", items_[0], o[0][0], {"NO_ANSWER"}}}));
  EXPECT_EQ(statuses(changed), (std::vector<std::string>{"OK"}));
  HttpReply after = current(demo_, c101_);
  EXPECT_EQ(after["clicker"]["question"]["combos"][0]["vote"], o[0][0]);
  EXPECT_EQ(after["clicker"]["question"]["combos"][5]["vote"], kEssay);

  // Closed: the send does not pass, nothing changes, and the history shows what is right.
  ASSERT_EQ(admin("stop-clicker", "course=KAVRO-101").status(), "OK");
  // After stop-clicker the course has no running set, and a late send comes back with pass "NO"
  // while the stored answer stays as it was.
  EXPECT_EQ(current(demo_, c101_).status(), "No Running Clicker");
  HttpReply late = post("create_combo_clicker_result",
                        comboBody(demo_, {{"choice", items_[0], o[0][2], {"NO_ANSWER"}}}));
  EXPECT_EQ(late.status(), "OK");
  EXPECT_EQ(late["pass"], "NO");
  HttpReply history = post("one_clicker", demo_ + "&clicker_question_id=" + set_);
  const Json& closed = history["clicker"];
  EXPECT_EQ(closed["vote"], "YES");
  EXPECT_EQ(closed["already_answered_and_can_be_modified"], "NO");
  const Json& first = closed["question"]["combos"][0];
  EXPECT_EQ(first["vote"], o[0][0]);
  EXPECT_EQ(first["correct_array"].size(), 1u);
  EXPECT_EQ(first["correct_array"][0], o[0][1]);
  // The last stored choice for item 0 is option 0, but option 1 is the one correct answer, so
  // question_correct is "NO". Item 2's options 0 and 2 are judged correct. The essay has no
  // correct options.
  EXPECT_EQ(first["question_correct"], "NO");
  EXPECT_EQ(first["options"][1]["correctness"], "YES");
  EXPECT_EQ(closed["question"]["combos"][2]["question_correct"], "YES");
  EXPECT_EQ(closed["question"]["combos"][5]["correct_array"].size(), 0u);
}

// All cases go into one submission and statuses return in submission order, so one refused answer
// does not block the others.
TEST_F(ServerClicker, EachAnswerIsCheckedAgainstItsQuestion) {
  const auto& o = options_;
  struct Case {
    Answer answer;
    std::string status;
  } cases[] = {
      {{"choices", items_[1], o[1][0] + "," + o[1][1] + "," + o[1][2], {"NO_ANSWER"}},
       "wrong count"},
      {{"choices", items_[2], o[2][0], {"NO_ANSWER"}}, "wrong count"},  // MUST 2
      {{"choices", items_[3], "", {"NO_ANSWER"}}, "wrong count"},       // none chosen
      {{"choice", items_[0], o[1][0], {"NO_ANSWER"}}, "wrong option"},  // another question's
      {{"choice", items_[0], "", {"NO_ANSWER"}}, "wrong option"},
      {{"essay", items_[0], "text", {"text"}}, "wrong type"},
      {{"choice", items_[5], o[0][0], {"NO_ANSWER"}}, "wrong type"},
      {{"essay", items_[5], std::string(20001, 'x'), {"x"}}, "too long"},
      {{"choices", items_[3], o[3][0] + "," + o[3][0] + "," + o[3][1], {"NO_ANSWER"}}, "OK"},
      {{"essay", items_[5], "", {""}}, "OK"},
  };
  std::vector<Answer> all;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    all.push_back(c.answer);
    expected.push_back(c.status);
  }
  HttpReply reply = post("create_combo_clicker_result", comboBody(demo_, all));
  ASSERT_EQ(reply.status(), "OK") << reply.body;
  EXPECT_EQ(statuses(reply), expected);
  // The refused ones stored nothing; the accepted ones were stored (a repeat only once).
  Json combos = current(demo_, c101_)["clicker"]["question"]["combos"];
  // Item 0 received only refused answers, so it has no vote, and item 1's only answer was refused
  // for its count. Item 3's accepted answer repeated option 0, yet it is stored as options 0 and 1
  // with the repeat kept once.
  EXPECT_EQ(combos[0]["vote"], "");
  EXPECT_EQ(combos[1]["votes"].size(), 0u);
  EXPECT_EQ(optionIdsOf(combos[3]["votes"]), (std::vector<std::string>{o[3][0], o[3][1]}));
}

// The client writes one option_answers[] piece per chosen "other" option, so a question
// with two of them shifts the pieces that follow; the service pairs them anyway.
TEST_F(ServerClicker, TwoOtherOptionsOfOneQuestionKeepTheirTexts) {
  // Builds a running set in KAVRO-103 directly in the database. It holds one choices item, with a
  // plain option at position 0 and "other" options at positions 1 and 2, followed by an essay
  // item.
  std::string items[2], others[2], plain;
  server_->service().database().write([&](Connection& c) {
    c.run(
        "INSERT INTO questions (course_id, kind, description, status, started_at) "
        "VALUES (?, 'set', 'two others', 'running', ?)",
        std::stoll(courseId("KAVRO-103")), Clock::nowText());
    std::int64_t set = c.lastInsertId();
    c.run(
        "INSERT INTO questions (course_id, parent_id, position, kind, answer_type, description) "
        "VALUES (?, ?, 0, 'item', 'choices', 'pick')",
        std::stoll(courseId("KAVRO-103")), set);
    items[0] = std::to_string(c.lastInsertId());
    // is_other is set only for i > 0. plain takes the id made at i == 0, and others[0] and
    // others[1] take positions 1 and 2.
    for (int i = 0; i < 3; ++i) {
      c.run(
          "INSERT INTO options (question_id, position, description, label, is_other) "
          "VALUES (?, ?, 'o', ?, ?)",
          std::stoll(items[0]), i, std::to_string(i + 1), i > 0 ? 1 : 0);
      (i == 0 ? plain : others[i - 1]) = std::to_string(c.lastInsertId());
    }
    c.run(
        "INSERT INTO questions (course_id, parent_id, position, kind, answer_type, description) "
        "VALUES (?, ?, 1, 'item', 'essay', 'why')",
        std::stoll(courseId("KAVRO-103")), set);
    items[1] = std::to_string(c.lastInsertId());
  });
  // The options are sent as others[1], plain, others[0], with two text pieces in that order. The
  // server must give "second other" to position 2 and "first other" to position 1, and still pair
  // the third piece with the essay.
  HttpReply reply = post("create_combo_clicker_result",
                         comboBody(demo_, {{"choices",
                                            items[0],
                                            others[1] + "," + plain + "," + others[0],
                                            {"second other", "first other"}},
                                           {"essay", items[1], "because", {"because"}}}));
  ASSERT_EQ(statuses(reply), (std::vector<std::string>{"OK", "OK"})) << reply.body;
  Json combos = current(demo_, courseId("KAVRO-103"))["clicker"]["question"]["combos"];
  EXPECT_EQ(combos[0]["options"][2]["answer"], "second other");
  EXPECT_EQ(combos[0]["options"][1]["answer"], "first other");
  EXPECT_EQ(combos[1]["vote"], "because");
}

// KAVRO-104's running topic is grouped. Before joining, the demo account has group_id "0", no
// partners, and its answer is refused with "no group". After join_group the same answer is
// accepted.
TEST_F(ServerClicker, AGroupedQuestionIsAnsweredOncePerGroup) {
  std::string c104 = courseId("KAVRO-104");
  std::string topic =
      idOf("SELECT id FROM questions WHERE course_id = ? AND status = 'running'", std::stoll(c104));
  std::string other =
      idOf("SELECT id FROM options WHERE question_id = ? AND is_other = 1", std::stoll(topic));
  std::string group =
      idOf("SELECT id FROM groups WHERE question_id = ? AND name = '第二組'", std::stoll(topic));
  HttpReply before = current(demo_, c104);
  EXPECT_EQ(before["clicker"]["question"]["is_group"], "YES");
  EXPECT_EQ(before["clicker"]["group_id"], "0");
  EXPECT_EQ(before["clicker"]["partners"].size(), 0u);

  Answer answer{"choice", topic, other, {"天氣 App"}};
  EXPECT_EQ(statuses(post("create_combo_clicker_result", comboBody(demo_, {answer}))),
            (std::vector<std::string>{"no group"}));
  ASSERT_EQ(post("join_group", demo_ + "&course_id=" + c104 + "&clicker_question_id=" + topic +
                                   "&group_id=" + group + "&name=第二組")
                .status(),
            "OK");
  EXPECT_EQ(statuses(post("create_combo_clicker_result", comboBody(demo_, {answer}))),
            (std::vector<std::string>{"OK"}));

  // 吳雅婷, in the same group, sees the group's answer.
  HttpReply partner = current(session("classmate4@kavro.test"), c104);
  const Json& clicker = partner["clicker"];
  EXPECT_EQ(clicker["group_id"], group);
  // The two partner entries differ in shape. Entry 0 carries the group name and a member's last
  // name but no profile_icon. Entry 1 is the demo account with profile_icon as text.
  ASSERT_EQ(clicker["partners"].size(), 2u);
  EXPECT_EQ(clicker["partners"][0]["name"], "第二組");
  EXPECT_EQ(clicker["partners"][0]["last_name"], "吳");
  EXPECT_EQ(clicker["partners"][1]["user_id"], std::to_string(userId("demo@kavro.test")));
  EXPECT_TRUE(clicker["partners"][1]["profile_icon"].isText());
  EXPECT_FALSE(clicker["partners"][0].contains("profile_icon"));
  EXPECT_EQ(clicker["already_answered_and_can_be_modified"], "YES");
  // One answer stands for the whole group, so another member sees the demo account's option as the
  // vote and its text on option 3.
  EXPECT_EQ(clicker["question"]["vote"], other);
  EXPECT_EQ(clicker["question"]["options"][3]["answer"], "天氣 App");
  // Another group's member does not.
  EXPECT_EQ(current(session("lin@kavro.test"), c104)["clicker"]["question"]["vote"], "");
}

TEST_F(ServerClicker, PeerEvaluationListsGradesAndResults) {
  std::string c102 = courseId("KAVRO-102");
  std::int64_t demoId = userId("demo@kavro.test");
  HttpReply list = current(demo_, c102);
  ASSERT_EQ(list.status(), "OK");
  EXPECT_EQ(list["is_evaluation"], "YES");
  EXPECT_EQ(list["title"], "期中專題互評");
  EXPECT_EQ(list["is_group"], "YES");
  EXPECT_EQ(list["partners"].size(), 3u);
  EXPECT_NE(list["group_id"], "0");
  const Json& peers = list["evaluation_questions"];
  ASSERT_EQ(peers.size(), 7u);
  // Own entry, the four outside the group, the divide line, the two inside it.
  EXPECT_EQ(list["divide_line_position"].int64(), 5);
  EXPECT_EQ(peers[0]["is_mine"], "YES");
  EXPECT_EQ(peers[0]["belong_user"], std::to_string(demoId));
  std::set<std::string> inside = {std::string(peers[5]["peer_name"].textOr("")),
                                  std::string(peers[6]["peer_name"].textOr(""))};
  EXPECT_EQ(inside, (std::set<std::string>{"張志豪", "李佳蓉"}));
  for (std::size_t i = 1; i < peers.size(); ++i) {
    EXPECT_EQ(peers[i]["is_mine"], "NO");
    EXPECT_TRUE(peers[i]["is_evaluated"].isBool());
    // Only the one peer the demo account has already graded reports is_evaluated true; every other
    // entry is a false boolean.
    EXPECT_EQ(*peers[i]["is_evaluated"].boolean(), peers[i]["peer_name"] == "張志豪");
  }

  // The result of the own page: three graders, two comments.
  HttpReply result =
      post("my_evaluation_result", demo_ + "&clicker_question_id=" + *peers[0]["id"].text());
  const Json& q = result["clicker"]["question"];
  EXPECT_EQ(result["clicker"]["is_evaluation_result"], "YES");
  EXPECT_EQ(q["average_point"], "4.17");  // (4 + 4.33) / 2
  EXPECT_EQ(q["rank"], "2");              // 林怡君's 4.5 is higher
  EXPECT_EQ(q["score_description"].size(), 5u);
  const Json& presentation = q["combos"][0];
  EXPECT_EQ(presentation["average_point"], "4");
  // Each option reports its vote count and its point value. Points 3, 4 and 5 received one vote
  // each, so the item averages (3 + 4 + 5) / 3 = 4.
  std::vector<std::int64_t> votes, points;
  for (const Json& option : presentation["options"].items()) {
    votes.push_back(option["votes"].int64().value_or(-1));
    points.push_back(option["points"].int64().value_or(-1));
  }
  EXPECT_EQ(votes, (std::vector<std::int64_t>{0, 0, 1, 1, 1}));
  EXPECT_EQ(points, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(q["combos"][1]["average_point"], "4.33");
  ASSERT_EQ(q["combos"][2]["vote_essay_result_array"].size(), 2u);
  EXPECT_TRUE(q["combos"][2]["vote_essay_result_array"][0]["answer"].isText());

  // Grading 林怡君: her page is a set opened for grading, with its own items.
  std::string linPage;
  // The target page is found by peer name rather than by position, since only the two in-group
  // entries have a fixed place.
  for (const Json& peer : peers.items()) {
    if (peer["peer_name"] == "林怡君") linPage = *peer["id"].text();
  }
  HttpReply page = post("one_clicker", demo_ + "&clicker_question_id=" + linPage);
  const Json& grading = page["clicker"]["question"];
  // belong_evaluation ties the grading page back to the evaluation id from the list.
  EXPECT_EQ(grading["belong_evaluation"], *list["id"].text());
  EXPECT_EQ(grading["is_combo"], "YES");
  ASSERT_EQ(grading["combos"].size(), 3u);
  EXPECT_EQ(grading["combos"][0]["options"][4]["index"], "5");
  // score3 is option index 2 of the first item and score5 is index 4 of the second, so the grades
  // sent are 3 and 5 points.
  std::string score3 = *grading["combos"][0]["options"][2]["id"].text();
  std::string score5 = *grading["combos"][1]["options"][4]["id"].text();
  HttpReply graded =
      post("create_combo_clicker_result",
           comboBody(demo_, {{"choice", *grading["combos"][0]["id"].text(), score3, {"NO_ANSWER"}},
                             {"choice", *grading["combos"][1]["id"].text(), score5, {"NO_ANSWER"}},
                             {"essay", *grading["combos"][2]["id"].text(), "加油", {"加油"}}}));
  EXPECT_EQ(statuses(graded), (std::vector<std::string>{"OK", "OK", "OK"}));
  HttpReply linResult =
      post("my_evaluation_result", session("lin@kavro.test") + "&clicker_question_id=" + linPage);
  EXPECT_EQ(linResult["clicker"]["question"]["combos"][0]["average_point"], "4");  // 5, 4, 3
  // The new essay comment raises the page's essay results to three.
  EXPECT_EQ(linResult["clicker"]["question"]["combos"][2]["vote_essay_result_array"].size(), 3u);
  HttpReply refreshed = current(demo_, c102);
  for (const Json& peer : refreshed["evaluation_questions"].items()) {
    if (peer["peer_name"] == "林怡君") {
      EXPECT_EQ(peer["is_evaluated"].boolean(), true);
    }
  }

  // Nobody grades their own page.
  std::string ownItem =
      idOf("SELECT MIN(id) FROM questions WHERE parent_id = ?", std::stoll(*peers[0]["id"].text()));
  std::string ownOption =
      idOf("SELECT MIN(id) FROM options WHERE question_id = ?", std::stoll(ownItem));
  EXPECT_EQ(statuses(post("create_combo_clicker_result",
                          comboBody(demo_, {{"choice", ownItem, ownOption, {"NO_ANSWER"}}}))),
            (std::vector<std::string>{"not allowed"}));
}

TEST_F(ServerClicker, HistoryShowsChaptersCorrectnessAndQuizScores) {
  // History for KAVRO-101 groups questions into dated chapters. The first chapter is dated seven
  // days back (7 * 86400 seconds) and lists the after-class quiz first.
  HttpReply history = post("clicker_history", demo_ + "&course_id=" + c101_);
  const Json& chapters = history["answerHistory"];
  ASSERT_EQ(chapters.size(), 2u);
  EXPECT_EQ(chapters[0]["date"], Clock::datePart(Clock::textFromNow(-7 * 86400)));
  ASSERT_EQ(chapters[0]["clicker_questions"].size(), 2u);
  EXPECT_EQ(chapters[0]["clicker_questions"][0]["description"], "第二週 課後測驗");
  EXPECT_EQ(chapters[1]["clicker_questions"].size(), 3u);

  std::string graded = idOf("SELECT id FROM questions WHERE description = '第二週 小考'");
  Json quiz = post("one_clicker", demo_ + "&clicker_question_id=" + graded)["clicker"];
  EXPECT_EQ(quiz["vote"], "YES");
  EXPECT_EQ(quiz["question"]["is_quiz"], "YES");
  const Json& items = quiz["question"]["combos"];
  std::vector<std::int64_t> scores, got;
  for (const Json& item : items.items()) {
    scores.push_back(item["scores"].int64().value_or(-1));
    got.push_back(item["get_scores"].int64().value_or(-1));
  }
  EXPECT_EQ(scores, (std::vector<std::int64_t>{5, 5, 10}));
  // Per-item maximum scores are 5, 5 and 10 against earned 5, 0 and 7. Item 1 earned nothing and
  // has two correct options.
  EXPECT_EQ(got, (std::vector<std::int64_t>{5, 0, 7}));
  EXPECT_EQ(items[0]["question_correct"], "YES");
  EXPECT_EQ(items[1]["question_correct"], "NO");
  EXPECT_EQ(items[1]["correct_array"].size(), 2u);
  EXPECT_EQ(items[2]["vote"], "stack 由編譯器自動管理，heap 需要自己配置與釋放。");

  std::string ungraded = idOf("SELECT id FROM questions WHERE description = '第二週 課後測驗'");
  Json open = post("one_clicker", demo_ + "&clicker_question_id=" + ungraded)["clicker"];
  for (const Json& item : open["question"]["combos"].items()) {
    // The ungraded set has no scores at all, so get_scores is null rather than 0.
    EXPECT_TRUE(item["get_scores"].isNull());
  }

  // Running it again and stopping it grades the choice item; the teacher grades the essay.
  ASSERT_EQ(admin("start-clicker", "course=KAVRO-101&clicker=" + ungraded).status(), "OK");
  ASSERT_EQ(admin("stop-clicker", "course=KAVRO-101").status(), "OK");
  std::string essayItem = *open["question"]["combos"][1]["id"].text();
  EXPECT_EQ(admin("grade", "user=demo@kavro.test&item=" + essayItem + "&score=9").status(),
            "the score must be between 0 and 6");
  ASSERT_EQ(admin("grade", "user=demo@kavro.test&item=" + essayItem + "&score=5").status(), "OK");
  Json now = post("one_clicker", demo_ + "&clicker_question_id=" + ungraded)["clicker"];
  EXPECT_EQ(now["question"]["combos"][0]["get_scores"].int64(), 4);
  EXPECT_EQ(now["question"]["combos"][1]["get_scores"].int64(), 5);

  // A single question: its correctness is on the question itself.
  std::string binary = idOf("SELECT id FROM questions WHERE description LIKE '%二進位%'");
  Json single = post("one_clicker", demo_ + "&clicker_question_id=" + binary)["clicker"];
  EXPECT_EQ(single["question"]["is_combo"], "NO");
  EXPECT_EQ(single["question"]["question_correct"], "NO");
  EXPECT_EQ(single["question"]["correct_array"].size(), 1u);
  // A single question keeps correctness on the question itself; the stored vote, option 1, is not
  // the one correct option.
  EXPECT_EQ(single["question"]["vote"], *single["question"]["options"][1]["id"].text());
}

}  // namespace
}  // namespace kavro::server

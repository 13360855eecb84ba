/*
 * Adds 300 students to the demo course and builds one answer body covering every item of the
 * course's running question set. A latch then releases all threads at once so their POSTs overlap.
 * Each thread either counts an accepted reply or records what came back in its own slot.
 * Afterwards the test checks the answer row counts in the database and the last student's view of
 * the clicker, and records the elapsed time as a test property with a loose upper bound.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

#include "server/DemoData.h"
#include "tests/server/ServerFixture.h"

namespace kavro::server {
namespace {

class ServerLoad : public ServerFixture {};

// A class of 300 sends its answers to the running question set at the same moment;
// every answer must be stored.
TEST_F(ServerLoad, ThreeHundredStudentsAnsweringAtOnceLoseNoAnswer) {
  constexpr int kStudents = 300;
  std::int64_t course = std::stoll(courseId("KAVRO-101"));
  // addStudents runs inside a write call and returns the new user ids. The count queries below
  // match emails beginning with "load", the prefix passed here.
  std::vector<std::int64_t> students = server_->service().database().write(
      [&](Connection& c) { return DemoData::addStudents(c, course, kStudents, "load"); });
  std::string set =
      idOf("SELECT id FROM questions WHERE course_id = ? AND status = 'running'", course);
  std::string answers;
  read([&](Connection& c) {
    std::string types, questions, options, texts;
    // The subquery picks each item's lowest option id, giving a usable choice for every non-essay
    // item. Ordering by position keeps the four arrays aligned item for item.
    auto items = c.query(
        "SELECT id, answer_type, (SELECT MIN(id) FROM options WHERE question_id = q.id) "
        "FROM questions q WHERE parent_id = ? ORDER BY position");
    items.with(std::stoll(set));
    while (items.step()) {
      std::string type = items.text(1);
      types += "&types[]=" + type;
      questions += "&question_ids[]=" + std::to_string(items.integer(0));
      // Essay items are answered with text; the other types use the first option id.
      std::string option = type == "essay" ? "答案" : std::to_string(items.integer(2));
      // "choices" items get a comma-separated pair: the first option and the id two above it. A
      // first option of 50 gives "50,52".
      if (type == "choices") {
        option += "," + std::to_string(items.integer(2) + 2);  // two options, within any limit
      }
      options += "&option_ids[]=" + option;
      texts += "&option_answers[]=" + std::string(type == "essay" ? "答案" : "NO_ANSWER");
    }
    answers = types + questions + options + texts;
  });

  // One arrival per student thread plus one for the main thread, so nobody proceeds until every
  // client is built and its body is ready.
  std::latch ready(kStudents + 1);
  std::atomic<int> accepted{0};
  // Each thread writes only its own slot, so no lock is needed. An empty slot means that student's
  // answers were all stored.
  std::vector<std::string> failures(kStudents);
  std::vector<std::thread> threads;
  for (int i = 0; i < kStudents; ++i) {
    threads.emplace_back([&, i] {
      httplib::Client client("127.0.0.1", server_->port());
      client.set_keep_alive(true);
      // A 30-second read timeout leaves room for requests queued behind the other 299.
      client.set_read_timeout(30);
      std::string id = std::to_string(students[i]);
      std::string body =
          "device=IOS&user_id=" + id + "&accessToken=" + sha1(id + "_QMZRT") + answers;
      ready.arrive_and_wait();
      HttpReply reply = toReply(client.Post("/index.php/app/create_combo_clicker_result", body,
                                            "application/x-www-form-urlencoded"));
      // Six results are expected because the running set holds six items. One item that is not
      // "OK" marks the whole student as failed.
      bool allStored =
          reply.status() == "OK" && reply["pass"] == "YES" && reply["each"].size() == 6;
      for (const Json& each : reply["each"].items())
        allStored = allStored && each["status"] == "OK";
      if (allStored) {
        accepted.fetch_add(1);
      } else {
        failures[i] = reply.body.empty() ? "no reply" : reply.body;
      }
    });
  }
  auto started = std::chrono::steady_clock::now();
  // The main thread's arrival releases every waiting thread together, and timing starts just
  // before it.
  ready.arrive_and_wait();
  for (auto& thread : threads) thread.join();
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  RecordProperty("seconds", std::to_string(seconds));

  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
  EXPECT_EQ(accepted.load(), kStudents);
  // Every student has an answer to each of the six items, stored once.
  EXPECT_EQ(idOf("SELECT COUNT(*) FROM answers a JOIN users u ON u.id = a.user_id "
                 "WHERE u.email LIKE 'load%'"),
            std::to_string(kStudents * 6));
  EXPECT_EQ(idOf("SELECT COUNT(DISTINCT a.user_id) FROM answer_choices a JOIN users u "
                 "ON u.id = a.user_id WHERE u.email LIKE 'load%'"),
            std::to_string(kStudents));
  // The last student's view must show their stored answers. Index 5, the sixth combo, holds the
  // essay text.
  HttpReply last = post("current_clicker",
                        "user_id=" + std::to_string(students.back()) +
                            "&accessToken=" + sha1(std::to_string(students.back()) + "_QMZRT") +
                            "&course_id=" + std::to_string(course));
  EXPECT_EQ(last["clicker"]["already_answered_and_can_be_modified"], "YES");
  EXPECT_EQ(last["clicker"]["question"]["combos"][5]["vote"], "答案");
  // Within a few seconds even in sanitizer builds; the benchmark measures it properly.
  EXPECT_LT(seconds, 15.0);
}

}  // namespace
}  // namespace kavro::server

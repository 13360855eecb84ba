// kavro-bench-server: a class of 300 students answering the running question set of the
// demo service, next to the same load on a static file (the floor).
//
// The service runs in this process (EmbeddedServer) on loopback, in a temporary data
// directory holding the demo classroom plus 300 extra students enrolled in KAVRO-101.
// Every student has a keep-alive connection of their own, as a phone would; a few client
// threads share the students (student i belongs to thread i % threads) and send for each
// of them in turn. One benchmark iteration is one round: every student sends once.
//
//   Answers/threads:N      POST create_combo_clicker_result with an answer to each of
//                          the six items of the running set (one transaction each)
//   StaticFloor/threads:N  GET /public/app/default.png, served by the HTTP library's
//                          file mount with no handler of ours: what the library and the
//                          loopback cost with no classroom logic at all
//
// Time is the wall time of a round (manual time: the checks between rounds are not
// counted). Counters: reqs_per_s (requests completed per second of round time; for
// Answers, answers per second), p50_ms and p99_ms (latency of one request, send to full
// reply, over every request of the run), lost and refused.
//
// No answer may be lost. Each student's essay text names the round and the student, so
// after each round the store must hold, for every student, exactly the text of that
// round (the submission is one transaction, so the essay stands for all six items), and
// the number of stored answers of the extra students must be 300 x 6. A reply other than
// "OK" with `pass` "YES" and every item "OK" is refused; a static reply other than 200
// with the whole file is refused too. The row fails (SkipWithError) when anything is
// lost or refused.
//
// scripts/bench-server builds this in Release and runs it.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/ClassroomService.h"
#include "server/DemoData.h"
#include "server/EmbeddedServer.h"
#include "server/Log.h"
#include "service/JsonCodec.h"
#include "service/Sha1.h"

namespace {

using kavro::server::Connection;
using kavro::server::DemoData;
using kavro::server::EmbeddedServer;
using Clock = std::chrono::steady_clock;

constexpr int kStudents = 300;
constexpr const char* kCourseCode = "KAVRO-101";
constexpr const char* kEmailPrefix = "bench";
constexpr const char* kAnswerPath = "/index.php/app/create_combo_clicker_result";
constexpr const char* kStaticPath = "/public/app/default.png";
constexpr const char* kFormType = "application/x-www-form-urlencoded";

// One item of the running question set and the answer every student gives to it.
struct Item {
  std::int64_t questionId = 0;
  std::string type;    // "choice", "choices" or "essay"
  std::string option;  // the option_ids[] value (an essay's is the round's text)
};

// The service with its class, set up once for every row.
struct Classroom {
  std::string directory;
  std::unique_ptr<EmbeddedServer> server;
  std::vector<std::int64_t> students;
  std::vector<Item> items;
  std::int64_t essayId = 0;
  std::string staticBody;  // the file behind kStaticPath, as stored

  ~Classroom() {
    server.reset();
    std::error_code error;
    if (!directory.empty()) std::filesystem::remove_all(directory, error);
  }
};

Classroom* gClassroom = nullptr;
// Rounds of every row, so that each round's essay texts are new.
std::atomic<int> gRound{0};

std::string essayText(int round, std::size_t student) {
  return "round-" + std::to_string(round) + "-student-" + std::to_string(student);
}

// The form body of one student's submission in one round, in the client's field order.
std::string answerBody(const Classroom& room, std::size_t student, int round) {
  std::string id = std::to_string(room.students[student]);
  std::string body = "device=IOS&user_id=" + id + "&accessToken=" + kavro::sha1(id + "_QMZRT");
  std::string essay = essayText(round, student);
  for (const Item& item : room.items) body += "&types[]=" + item.type;
  for (const Item& item : room.items) body += "&question_ids[]=" + std::to_string(item.questionId);
  for (const Item& item : room.items) {
    body += "&option_ids[]=" + (item.type == "essay" ? essay : item.option);
  }
  for (const Item& item : room.items) {
    body += "&option_answers[]=" + (item.type == "essay" ? essay : std::string("NO_ANSWER"));
  }
  return body;
}

// Whether a reply stored every item of the submission.
bool allStored(const httplib::Result& result, std::size_t items) {
  if (!result || result->status != 200) return false;
  kavro::Json reply = kavro::JSONValue(result->body);
  if (reply["status"] != "OK" || reply["pass"] != "YES" || reply["each"].size() != items) {
    return false;
  }
  for (const kavro::Json& each : reply["each"].items()) {
    if (each["status"] != "OK") return false;
  }
  return true;
}

std::unique_ptr<Classroom> openClassroom(std::string& error) {
  auto room = std::make_unique<Classroom>();
  std::string pattern =
      (std::filesystem::temp_directory_path() / "kavro-bench-server-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    error = "cannot make a temporary directory";
    return nullptr;
  }
  room->directory = pattern;
  room->server = EmbeddedServer::start(room->directory, error);
  if (!room->server) return nullptr;

  auto& database = room->server->service().database();
  std::int64_t course = database.read([](Connection& c) {
    return c.integerValue("SELECT id FROM courses WHERE code = ?", kCourseCode).value_or(0);
  });
  if (course == 0) {
    error = std::string("the demo course ") + kCourseCode + " is missing";
    return nullptr;
  }
  room->students = database.write(
      [&](Connection& c) { return DemoData::addStudents(c, course, kStudents, kEmailPrefix); });

  // Every item of the running set with its first option; two options for a multiple
  // choice (within any limit of the demo set), the essay its round's text.
  database.read([&](Connection& c) {
    auto set = c.integerValue(
        "SELECT id FROM questions WHERE course_id = ? AND status = 'running' AND "
        "kind = 'set' AND deleted = 0",
        course);
    if (!set) return;
    auto rows = c.query(
        "SELECT id, answer_type, (SELECT MIN(id) FROM options WHERE question_id = q.id) "
        "FROM questions q WHERE parent_id = ? ORDER BY position");
    rows.with(*set);
    while (rows.step()) {
      Item item{rows.integer(0), rows.text(1), {}};
      if (item.type == "essay") {
        room->essayId = item.questionId;
      } else {
        std::int64_t first = rows.integer(2);
        item.option = std::to_string(first);
        if (item.type == "choices") item.option += "," + std::to_string(first + 2);
      }
      room->items.push_back(std::move(item));
    }
  });
  if (room->items.empty() || room->essayId == 0) {
    error = std::string("no running question set with an essay item in ") + kCourseCode;
    return nullptr;
  }

  std::ifstream file(room->server->service().media().directory() / "app" / "default.png",
                     std::ios::binary);
  room->staticBody.assign(std::istreambuf_iterator<char>(file), {});
  if (room->staticBody.empty()) {
    error = "the default avatar is missing from the media directory";
    return nullptr;
  }
  return room;
}

// A keep-alive connection per student, and what one run of a row measured.
class Run {
 public:
  Run(const Classroom& room, int threads) : room_(room), threads_(threads) {
    for (int i = 0; i < kStudents; ++i) {
      auto client = std::make_unique<httplib::Client>("127.0.0.1", room.server->port());
      client->set_keep_alive(true);
      // The library writes the headers and the body of a POST separately; with Nagle's
      // algorithm the body would wait for the delayed acknowledgement of the headers.
      client->set_tcp_nodelay(true);
      client->set_read_timeout(30);
      client->set_write_timeout(30);
      client->set_connection_timeout(30);
      clients_.push_back(std::move(client));
    }
  }

  // Sends one request per student, `send(student, client)` deciding what and whether the
  // reply is right, on the client threads; returns the round's wall time in seconds.
  template <typename Send>
  double round(Send&& send) {
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(threads_));
    std::vector<int> refused(static_cast<std::size_t>(threads_), 0);
    std::latch go(1);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads_; ++t) {
      workers.emplace_back([&, t] {
        auto& mine = latencies[static_cast<std::size_t>(t)];
        go.wait();
        for (std::size_t student = static_cast<std::size_t>(t); student < clients_.size();
             student += static_cast<std::size_t>(threads_)) {
          auto begin = Clock::now();
          bool ok = send(student, *clients_[student]);
          mine.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
          if (!ok) ++refused[static_cast<std::size_t>(t)];
        }
      });
    }
    auto begin = Clock::now();
    go.count_down();
    for (auto& worker : workers) worker.join();
    double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    for (std::size_t t = 0; t < latencies.size(); ++t) {
      samples_.insert(samples_.end(), latencies[t].begin(), latencies[t].end());
      refused_ += refused[t];
    }
    return seconds;
  }

  void addLost(std::int64_t lost) { lost_ += lost; }
  std::int64_t lost() const { return lost_; }
  std::int64_t refused() const { return refused_; }

  // Forgets the samples of the warm-up round (connecting every student).
  void resetSamples() {
    samples_.clear();
    refused_ = 0;
  }

  void report(benchmark::State& state, double seconds) {
    std::sort(samples_.begin(), samples_.end());
    auto percentile = [&](double p) {
      if (samples_.empty()) return 0.0;
      auto rank = static_cast<std::size_t>(p * static_cast<double>(samples_.size() - 1) + 0.5);
      return samples_[rank] * 1e3;
    };
    state.counters["reqs_per_s"] = seconds > 0 ? static_cast<double>(samples_.size()) / seconds : 0;
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["lost"] = static_cast<double>(lost_);
    state.counters["refused"] = static_cast<double>(refused_);
    state.counters["requests"] = static_cast<double>(samples_.size());
  }

 private:
  const Classroom& room_;
  int threads_;
  std::vector<std::unique_ptr<httplib::Client>> clients_;
  std::vector<double> samples_;
  std::int64_t lost_ = 0;
  std::int64_t refused_ = 0;
};

// How many of the round's answers the store does not hold: students whose essay is not
// the text they sent this round, or, when more, the stored answers of the extra students
// missing from (or beyond) one per item.
std::int64_t lostAnswers(Classroom& room, int round) {
  std::map<std::int64_t, std::string> stored;
  std::int64_t rows = 0;
  room.server->service().database().read([&](Connection& c) {
    auto essays = c.query("SELECT user_id, essay_text FROM answers WHERE question_id = ?");
    essays.with(room.essayId);
    while (essays.step()) stored[essays.integer(0)] = essays.isNull(1) ? "" : essays.text(1);
    auto [low, high] = std::minmax_element(room.students.begin(), room.students.end());
    rows = c.integerValue("SELECT COUNT(*) FROM answers WHERE user_id BETWEEN ? AND ?", *low, *high)
               .value_or(0);
  });
  std::int64_t lost = 0;
  for (std::size_t i = 0; i < room.students.size(); ++i) {
    auto found = stored.find(room.students[i]);
    if (found == stored.end() || found->second != essayText(round, i)) ++lost;
  }
  auto expected = static_cast<std::int64_t>(room.students.size() * room.items.size());
  return std::max(lost, expected > rows ? expected - rows : rows - expected);
}

void finish(benchmark::State& state, Run& run, double seconds, const char* what) {
  run.report(state, seconds);
  if (run.lost() > 0 || run.refused() > 0) {
    std::string message = std::to_string(run.lost()) + " " + what + " lost, " +
                          std::to_string(run.refused()) + " refused or unanswered";
    state.SkipWithError(message.c_str());
  }
}

void answers(benchmark::State& state) {
  Classroom& room = *gClassroom;
  Run run(room, static_cast<int>(state.range(0)));
  std::size_t items = room.items.size();
  auto sendRound = [&](int round) {
    std::vector<std::string> bodies;
    for (std::size_t i = 0; i < room.students.size(); ++i) {
      bodies.push_back(answerBody(room, i, round));
    }
    double seconds = run.round([&](std::size_t student, httplib::Client& client) {
      return allStored(client.Post(kAnswerPath, bodies[student], kFormType), items);
    });
    run.addLost(lostAnswers(room, round));
    return seconds;
  };

  sendRound(++gRound);  // connects every student
  run.resetSamples();
  double total = 0;
  for (auto _ : state) {
    double seconds = sendRound(++gRound);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  finish(state, run, total, "answers");
}

void staticFloor(benchmark::State& state) {
  Classroom& room = *gClassroom;
  Run run(room, static_cast<int>(state.range(0)));
  auto fetch = [&](std::size_t, httplib::Client& client) {
    auto result = client.Get(kStaticPath);
    return result && result->status == 200 && result->body == room.staticBody;
  };
  run.round(fetch);
  run.resetSamples();
  double total = 0;
  for (auto _ : state) {
    double seconds = run.round(fetch);
    state.SetIterationTime(seconds);
    total += seconds;
  }
  finish(state, run, total, "files");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
  ::signal(SIGPIPE, SIG_IGN);
  kavro::server::Log::setQuiet(true);

  std::string error;
  std::unique_ptr<Classroom> room = openClassroom(error);
  if (!room) {
    std::fprintf(stderr, "kavro-bench-server: %s\n", error.c_str());
    return EXIT_FAILURE;
  }
  gClassroom = room.get();
  std::fprintf(stderr, "service on port %d: %d students, %zu items per answer, file %zu bytes\n",
               room->server->port(), kStudents, room->items.size(), room->staticBody.size());

  // Answers and the floor side by side, for each number of client threads.
  for (int threads : {8, 32}) {
    benchmark::RegisterBenchmark("Answers", answers)
        ->ArgName("threads")
        ->Arg(threads)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("StaticFloor", staticFloor)
        ->ArgName("threads")
        ->Arg(threads)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
  }

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return EXIT_SUCCESS;
}

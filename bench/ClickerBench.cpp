// kavro-bench-clicker: reading the reply of a running question set of 300 items, as the
// live question screen does on every load.
//
//   Clicker/ParseAndRead300   parse the reply text and read it into a clicker document
//   Clicker/Read300           read an already parsed reply
//   Clicker/AnswerBody300     register the 300 items' answers, answer each, check the page
//                             and build the body of the submission
//   Clicker/BuildPage300, Clicker/ReloadAndRebuild300: the live question page (below)
//
// The reply is generated at start-up: a question set of 300 items in turn single choice,
// multiple choice with a limit and an "other" option, and essay, with Traditional Chinese
// texts, picture URLs and identifiers both as texts and as numbers. Before any benchmark
// runs the reply must read, with 300 items, and the filled page must be complete; the
// program exits with a message otherwise.

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/SessionKeys.h"
#include "app/SessionStore.h"
#include "clicker/ClickerAnswers.h"
#include "clicker/ClickerDocument.h"
#include "clicker/DetailViewController.h"
#include "platform/HttpClient.h"
#include "platform/KeyValueFile.h"
#include "platform/MainLoop.h"
#include "service/Json.h"
#include "service/JsonCodec.h"
#include "toolkit/Application.h"
#include "toolkit/TextDefaults.h"

namespace {

using namespace kavro;

constexpr int kItems = 300;
const KeyLocalizer kKeys;  // the hint as its key, as in the tests

Json option(int id, int index, bool other) {
  Json o = Json::object(
      {{"id", id % 2 ? Json(std::to_string(id)) : Json(id)},
       {"description", "選項內容：這是第" + std::to_string(index) + "個選項"},
       {"index", std::to_string(index)},
       {"img_url",
        index == 1 ? "https://s.example.edu/img/o" + std::to_string(id) + ".png" : std::string("")},
       {"other", other ? "YES" : "NO"},
       {"answer", ""}});
  return o;
}

std::string makeReply() {
  Json combos = Json::array();
  int nextOption = 100000;
  for (int k = 0; k < kItems; ++k) {
    int itemId = 5000 + k;
    int kind = k % 3;  // single, multiple, essay
    Json item = Json::object(
        {{"id", std::to_string(itemId)},
         {"description", "第" + std::to_string(k + 1) + "題：請閱讀下列敘述後作答，並說明理由。"},
         {"img_url", k % 10 == 0 ? "https://s.example.edu/img/q.png" : "0"},
         {"sound_url", ""},
         {"is_multi", kind == 1 ? "YES" : "NO"},
         {"is_essay", kind == 2 ? "YES" : "NO"},
         {"vote", ""},
         {"votes", Json::array()},
         {"scores", k % 5 + 1}});
    item.set(
        "click_restrict",
        kind == 1 ? Json::object({{"restrict_type", "MOST"}, {"restrict_num", "2"}}) : Json("0"));
    Json options = Json::array();
    if (kind != 2) {
      int count = 4 + k % 3;
      for (int i = 1; i <= count; ++i) {
        options.push_back(option(nextOption++, i, kind == 1 && i == count));
      }
    }
    item.set("options", options);
    combos.push_back(item);
  }
  Json question = Json::object({{"id", "4999"},
                                {"description", "期中複習題組"},
                                {"is_combo", "YES"},
                                {"is_quiz", "YES"},
                                {"is_reanswer", "YES"},
                                {"is_group", "NO"},
                                {"combos", combos}});
  Json reply =
      Json::object({{"status", "OK"},
                    {"clicker", Json::object({{"vote", "NO"},
                                              {"already_answered_and_can_be_modified", "NO"},
                                              {"partners", Json::array()},
                                              {"group_id", "0"},
                                              {"question", question}})}});
  return *JSONRepresentation(reply);
}

const std::string& replyText() {
  static const std::string text = makeReply();
  return text;
}

void fill(ClickerAnswers& answers, const ClickerSheet& sheet) {
  answers.setSkipEmptyMultipleCheck(sheet.skipsEmptyMultipleCheck());
  for (const ClickerQuestion* q : sheet.answerable()) {
    if (q->essay) {
      answers.addEssay(q->id);
      answers.setBoxText(q->id.tag, "R&D 1+1=2 100%");
      continue;
    }
    answers.addChoiceQuestion(
        q->id, q->multi ? ClickerAnswers::Choice::Multiple : ClickerAnswers::Choice::Single,
        q->restriction);
    for (const ClickerOption& o : q->options) answers.addOption(o.id, q->id, o.other);
    if (q->multi) {
      answers.tapMultiple(q->options.front().id.text);
      answers.tapMultiple(q->options.back().id.text);
      answers.setBoxText(q->options.back().id.tag, "其他");
    } else {
      answers.tapSingle(q->options[1].id.text);
    }
  }
}

void parseAndRead(benchmark::State& state) {
  for (auto _ : state) {
    JsonCodec codec;
    Json reply = codec.objectWithString(replyText());
    ClickerReading reading = ClickerDocument::read(reply);
    benchmark::DoNotOptimize(reading);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(replyText().size()));
}

void readOnly(benchmark::State& state) {
  Json reply = JSONValue(replyText());
  for (auto _ : state) {
    ClickerReading reading = ClickerDocument::read(reply);
    benchmark::DoNotOptimize(reading);
  }
}

void answerBody(benchmark::State& state) {
  ClickerReading reading = ClickerDocument::read(JSONValue(replyText()));
  const ClickerSheet& sheet = reading.document->sheet();
  for (auto _ : state) {
    ClickerAnswers answers;
    fill(answers, sheet);
    bool complete = !answers.check(kKeys);
    std::string body = answers.requestBody(Json("7"), Json("token"));
    benchmark::DoNotOptimize(complete);
    benchmark::DoNotOptimize(body);
  }
}

void checkInputs() {
  ClickerReading reading = ClickerDocument::read(JSONValue(replyText()));
  if (!reading || reading.document->sheet().items.size() != kItems) {
    std::fprintf(stderr, "the generated reply does not read as %d items: %s\n", kItems,
                 reading.failure.c_str());
    std::exit(1);
  }
  ClickerAnswers answers;
  fill(answers, reading.document->sheet());
  if (answers.check(kKeys)) {
    std::fprintf(stderr, "the filled page is not complete\n");
    std::exit(1);
  }
  std::fprintf(stderr, "reply: %zu bytes, %d items\n", replyText().size(), kItems);
}

// --- The page of the live question screen ---
//
//   Clicker/BuildPage300        read the parsed reply and build every block of its page on
//                               an empty page (the screen's reply handler)
//   Clicker/ReloadAndRebuild300 a reload of a built page: clear it, fetch, and on the reply
//                               parse, read and build again
//
// Both report the page's view count ("views") and the heap the page holds ("pageBytes",
// glibc's allocator statistics, 0 elsewhere).

// A main loop that runs nothing: the screen's work here is all synchronous.
class IdleLoop : public MainLoop {
 public:
  void post(Task) override {}
  TimerId postDelayed(std::chrono::milliseconds, Task) override { return ++next_; }
  void cancel(TimerId) override {}
  Date now() const override { return Date(std::chrono::seconds(1'800'000'000)); }

 private:
  TimerId next_ = 0;
};

// Keeps the last request's receiver, so that the benchmark can play the network.
class HeldHttpClient : public HttpClient {
 public:
  TransferId send(HttpRequest, std::shared_ptr<HttpReceiver> receiver) override {
    last = std::move(receiver);
    return ++next_;
  }
  void cancel(TransferId) override {}
  void answer(const std::string& body) {
    std::shared_ptr<HttpReceiver> receiver = std::move(last);
    receiver->didReceiveResponse(HttpResponse{});
    receiver->didReceiveData(body);
    receiver->didFinishLoading();
  }
  std::shared_ptr<HttpReceiver> last;

 private:
  TransferId next_ = 0;
};

class MemoryFile : public KeyValueFile {
 public:
  std::optional<std::string> read() override { return std::nullopt; }
  bool replace(const std::string&) override { return true; }
};

std::size_t countViews(const View& view) {
  std::size_t count = 1;
  for (const auto& child : view.subviews()) count += countViews(*child);
  return count;
}

std::size_t heapInUse() {
#if defined(__GLIBC__)
  return mallinfo2().uordblks;
#else
  return 0;
#endif
}

// The screen for a course, signed in, its first reply of the 300 items handled.
struct PageFixture {
  IdleLoop loop;
  Application app{loop};
  MemoryFile file;
  SessionStore store{file};
  HeldHttpClient http;
  ScreenContext context{app, store, http, loop};
  std::shared_ptr<DetailViewController> screen;

  PageFixture() {
    store.setObject(sessionKeys::serverURL, "https://s.example.edu");
    store.setObject(sessionKeys::userID, "7");
    store.setObject(sessionKeys::accessToken, "token");
    screen = std::make_shared<DetailViewController>(context);
    screen->setCourseID(Json("31"));
    screen->view();
    screen->reloadAllContents();
    http.answer(replyText());
  }
  ScrollView& page() const { return screen->pageController().page().scrollView(); }
  std::size_t pageViews() const { return countViews(page()) - 1; }
};

void buildPage(benchmark::State& state) {
  PageFixture f;
  Json reply = JSONValue(replyText());
  std::size_t views = 0, bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.screen->resetEveryParameter();
    std::size_t before = heapInUse();
    state.ResumeTiming();
    f.screen->getClickersFromServerCallBack(reply);
    state.PauseTiming();
    views = f.pageViews();
    bytes = heapInUse() - before;
    state.ResumeTiming();
  }
  state.counters["views"] = static_cast<double>(views);
  state.counters["pageBytes"] = static_cast<double>(bytes);
}

void reloadAndRebuild(benchmark::State& state) {
  PageFixture f;
  for (auto _ : state) {
    f.screen->reloadAllContents();
    f.http.answer(replyText());
  }
  state.counters["views"] = static_cast<double>(f.pageViews());
}

void checkPage() {
  PageFixture f;
  const std::size_t views = f.pageViews();
  const ClickerAnswers& answers = f.screen->pageController().answers();
  if (answers.choiceQuestions().size() + answers.essays().size() !=
          static_cast<std::size_t>(kItems) ||
      !f.page().viewNamed("sendButton")) {
    std::fprintf(stderr, "the page of the 300 items was not built (%zu views)\n", views);
    std::exit(1);
  }
  std::fprintf(stderr, "page: %zu views, %.0f points high\n", views, f.page().contentSize().height);
}
}  // namespace

BENCHMARK(parseAndRead)->Name("Clicker/ParseAndRead300")->Unit(benchmark::kMillisecond);
BENCHMARK(readOnly)->Name("Clicker/Read300")->Unit(benchmark::kMillisecond);
BENCHMARK(answerBody)->Name("Clicker/AnswerBody300")->Unit(benchmark::kMillisecond);
BENCHMARK(buildPage)->Name("Clicker/BuildPage300")->Unit(benchmark::kMillisecond);
BENCHMARK(reloadAndRebuild)->Name("Clicker/ReloadAndRebuild300")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  checkInputs();
  checkPage();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

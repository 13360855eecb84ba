// kavro-bench-clicker: reading the reply of a running question set of 300 items, as the
// live question screen does on every load.
//
//   Clicker/ParseAndRead300   parse the reply text and read it into a clicker document
//   Clicker/Read300           read an already parsed reply
//   Clicker/AnswerBody300     register the 300 items' answers, answer each, check the page
//                             and build the body of the submission
//
// The reply is generated at start-up: a question set of 300 items in turn single choice,
// multiple choice with a limit and an "other" option, and essay, with Traditional Chinese
// texts, picture URLs and identifiers both as texts and as numbers. Before any benchmark
// runs the reply must read, with 300 items, and the filled page must be complete; the
// program exits with a message otherwise.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "clicker/ClickerAnswers.h"
#include "clicker/ClickerDocument.h"
#include "service/Json.h"
#include "service/JsonCodec.h"

namespace {

using namespace kavro;

constexpr int kItems = 300;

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
    bool complete = !answers.check();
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
  if (answers.check()) {
    std::fprintf(stderr, "the filled page is not complete\n");
    std::exit(1);
  }
  std::fprintf(stderr, "reply: %zu bytes, %d items\n", replyText().size(), kItems);
}

}  // namespace

BENCHMARK(parseAndRead)->Name("Clicker/ParseAndRead300")->Unit(benchmark::kMillisecond);
BENCHMARK(readOnly)->Name("Clicker/Read300")->Unit(benchmark::kMillisecond);
BENCHMARK(answerBody)->Name("Clicker/AnswerBody300")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  checkInputs();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

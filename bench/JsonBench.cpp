// kavro-bench-json: parse and write speed of kavro::JsonCodec next to RapidJSON and
// nlohmann::json, on three replies generated here at start-up:
//
//   Forum      a forum list reply of 1000 articles (Traditional Chinese texts, URLs,
//              identifiers both as texts and as numbers, some nulls)
//   Questions  a question set of 300 questions with 4 to 6 options each
//   Nested     a valid document nested 500 deep, arrays and objects in turn
//
// Benchmarks are named Parse/<Document>/<Library> and Write/<Document>/<Library>, for
// the libraries Kavro, RapidJSON and Nlohmann. Two supplementary rows help reading the
// figures: Parse/<Document>/KavroReused parses with one codec kept across iterations
// (the screens make a fresh one per reply, which is what Kavro measures), and
// Parse/<Document>/RapidJSONUtf8 adds RapidJSON's UTF-8 check, which ours and
// nlohmann::json always do.
//
// Numbers. Ours keeps every number as an exact decimal. RapidJSON parses with
// kParseFullPrecisionFlag: numbers stay numbers and decimal fractions are converted
// with correct rounding. kParseNumbersAsStringsFlag would be closer to "exact" but makes
// the DOM hold each number as a string, so writing the document back would quote its
// numbers; that is a different document, and skipping the conversion would flatter
// RapidJSON. nlohmann::json reads integers as 64-bit integers and others as doubles.
//
// Before any benchmark runs, every library must parse every document, our round trip
// parse(write(parse(text))) must equal parse(text), and what our writer writes must
// read back in both peers as the same value as the original text. The program exits
// with a message otherwise.
//
// scripts/bench-json builds this in Release, runs it and prints a table of ratios.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "service/Json.h"
#include "service/JsonCodec.h"

namespace {

constexpr int kForumArticles = 1000;
constexpr int kBulletins = 5;
constexpr int kQuestions = 300;
constexpr int kNestingDepth = 500;
static_assert(kNestingDepth <= static_cast<int>(kavro::JsonBase::kDefaultMaxDepth),
              "the nested document must stay within the codec's default nesting limit");

constexpr unsigned kRapidParseFlags = rapidjson::kParseFullPrecisionFlag;
constexpr unsigned kRapidParseUtf8Flags = kRapidParseFlags | rapidjson::kParseValidateEncodingFlag;

// --- Deterministic generation ---

// SplitMix64: the same sequence on every platform and standard library, unlike the
// distributions of <random>.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number from `low` to `high`, both included.
  int between(int low, int high) {
    return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
  }
  bool chance(int percent) { return between(0, 99) < percent; }
  template <typename T, std::size_t N>
  const T& pick(const std::array<T, N>& items) {
    return items[next() % N];
  }

 private:
  std::uint64_t state_;
};

// Writes JSON text for the generated documents. It is independent of the codec under
// test on purpose, so that the documents do not inherit the codec's own choices.
class JsonText {
 public:
  // `escapeSlashes` writes "/" as "\/", as many PHP services do in their replies.
  explicit JsonText(bool escapeSlashes) : escapeSlashes_(escapeSlashes) {}

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  void key(std::string_view name) {
    separate();
    appendQuoted(name);
    out_.push_back(':');
    afterKey_ = true;
  }
  void text(std::string_view value) {
    separate();
    appendQuoted(value);
  }
  // A text whose escapes are already written, for \u sequences.
  void escapedText(std::string_view body) {
    separate();
    out_.push_back('"');
    out_.append(body);
    out_.push_back('"');
  }
  void number(std::int64_t value) { literal(std::to_string(value)); }
  // A number literal such as "1.5", or true, false, null.
  void literal(std::string_view token) {
    separate();
    out_.append(token);
  }
  void null() { literal("null"); }
  void boolean(bool value) { literal(value ? "true" : "false"); }
  // Either a text or null.
  void textOrNull(const std::optional<std::string>& value) {
    if (value) {
      text(*value);
    } else {
      null();
    }
  }

  std::string take() { return std::move(out_); }

 private:
  void open(char bracket) {
    separate();
    out_.push_back(bracket);
    first_.push_back(true);
  }
  void close(char bracket) {
    out_.push_back(bracket);
    first_.pop_back();
  }
  void separate() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (first_.empty()) return;
    if (!first_.back()) out_.push_back(',');
    first_.back() = false;
  }
  void appendQuoted(std::string_view value) {
    out_.push_back('"');
    for (char ch : value) {
      switch (ch) {
        case '"':
          out_.append("\\\"");
          break;
        case '\\':
          out_.append("\\\\");
          break;
        case '\n':
          out_.append("\\n");
          break;
        case '\r':
          out_.append("\\r");
          break;
        case '\t':
          out_.append("\\t");
          break;
        case '/':
          if (escapeSlashes_) {
            out_.append("\\/");
          } else {
            out_.push_back(ch);
          }
          break;
        default:
          if (static_cast<unsigned char>(ch) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(ch));
            out_.append(escape);
          } else {
            out_.push_back(ch);
          }
      }
    }
    out_.push_back('"');
  }

  std::string out_;
  std::vector<bool> first_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
  bool escapeSlashes_;
};

constexpr std::array<std::string_view, 10> kLastNames = {"王", "李", "陳", "林", "張",
                                                         "黃", "吳", "劉", "蔡", "楊"};
constexpr std::array<std::string_view, 10> kFirstNames = {"小明", "怡君", "志豪", "雅婷", "家豪",
                                                          "淑芬", "建宏", "欣怡", "冠廷", "詩涵"};
constexpr std::array<std::string_view, 8> kTitles = {
    "期中考範圍…",        "作業三第 2 題請教",  "第 4 週講義更新",      "小考成績公布",
    "課堂投票結果與討論", "期末專題分組方式？", "實驗課改到 B203 教室", "Python 環境安裝問題"};
constexpr std::array<std::string_view, 12> kSentences = {
    "期中考範圍是第一章到第五章，請大家記得複習。",
    "老師，請問作業三的第 2 題需要附上程式碼嗎？",
    "明天上課會用到 Python 3.12，請先在筆電上安裝好。",
    "我把課堂筆記整理成 PDF 檔上傳了，有錯字請告訴我。",
    "這題的時間複雜度應該是 O(n log n)，不是 O(n^2)。",
    "小組報告的時間改到星期四下午兩點，地點不變。",
    "有人知道實驗室 Wi-Fi 的密碼嗎？",
    "投影片第 37 頁的公式 a = b * c + 1 好像少了括號。",
    "下週一放假，補課時間另行公告。",
    "請記得在 23:59 前繳交，逾時系統會自動關閉。",
    "謝謝助教的回覆，我懂了！",
    "參考資料：課本 §3.2 與講義 p.14～p.18。"};
constexpr std::array<std::string_view, 6> kQuotedSentences = {
    "助教說 \"遲交一天扣 10 分\"，大家注意。", "題目裡的 \"穩定排序\" 是什麼意思？",
    "老師上課提到 \"Big-O 只看成長趨勢\"。",   "我在終端機打了 \"pip install numpy\" 但失敗了。",
    "公告寫的是 \"開書考\"，可以帶計算機嗎？", "他說 \"期末考不考第六章\"，是真的嗎？"};
constexpr std::array<std::string_view, 8> kQuestionTexts = {
    "下列何者是 TCP 的特性？",
    "若 f(x) = 2x + 3，則 f(4) 等於多少？",
    "關於二元搜尋樹 (BST)，下列敘述何者正確？",
    "請選出所有屬於質數的選項。",
    "光合作用主要發生在植物細胞的哪個部位？",
    "下列哪一個詞語的用法正確？",
    "「學而時習之」出自哪一本書？",
    "以 \"quick sort\" 排序 n 筆資料，平均比較次數約為？"};
constexpr std::array<std::string_view, 12> kOptionTexts = {"可靠的位元組串流傳輸",
                                                           "11",
                                                           "O(n log n)",
                                                           "葉綠體",
                                                           "粒線體",
                                                           "《論語》",
                                                           "《孟子》",
                                                           "以上皆是",
                                                           "以上皆非",
                                                           "2, 3, 5, 7",
                                                           "細胞核",
                                                           "無連線、不保證送達"};
constexpr std::array<std::string_view, 6> kScores = {"1.5", "10", "2", "0.5", "2.5", "5"};
constexpr std::array<std::string_view, 5> kOptionScores = {"0", "1.5", "10", "-0.5", "0.25"};
constexpr std::array<std::string_view, 6> kFileNames = {
    "第2週講義.pdf", "作業三.docx", "notes-week4.pdf", "實驗數據.xlsx", "截圖.png", "reply.txt"};

constexpr std::string_view kSite = "https://classroom.example.edu.tw";

std::string dateTime(Random& random) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "2026-%02d-%02d %02d:%02d:%02d", random.between(2, 6),
                random.between(1, 28), random.between(7, 22), random.between(0, 59),
                random.between(0, 59));
  return buffer;
}

std::optional<std::string> maybeUrl(Random& random, int nullPercent, std::string_view folder,
                                    std::string_view extension) {
  if (random.chance(nullPercent)) return std::nullopt;
  return std::string(kSite) + "/" + std::string(folder) + "/" +
         std::to_string(random.between(1000, 99999)) + "." + std::string(extension);
}

// An identifier, as a decimal text or as a number: the service sends both.
void identifier(JsonText& out, Random& random, std::int64_t id) {
  if (random.chance(50)) {
    out.text(std::to_string(id));
  } else {
    out.number(id);
  }
}

// A few sentences on separate lines, one of them with quotation marks.
std::string paragraph(Random& random) {
  std::string text;
  int sentences = random.between(2, 5);
  int quoted = random.between(0, sentences - 1);
  for (int i = 0; i < sentences; ++i) {
    if (i != 0) text += random.chance(20) ? "\r\n" : "\n";
    text += i == quoted ? random.pick(kQuotedSentences) : random.pick(kSentences);
  }
  return text;
}

void article(JsonText& out, Random& random, int index) {
  out.beginObject();
  out.key("id");
  identifier(out, random, 100000 + index * 7);
  out.key("profile_pic");
  out.textOrNull(maybeUrl(random, 30, "avatars", "jpg"));
  out.key("last_name");
  out.text(random.pick(kLastNames));
  out.key("first_name");
  out.text(random.pick(kFirstNames));
  out.key("created_at");
  out.text(dateTime(random));
  out.key("title");
  out.text(random.pick(kTitles));
  out.key("content");
  out.text(paragraph(random));
  out.key("count");
  out.number(random.between(0, 40));
  out.key("is_teacher");
  out.text(random.chance(10) ? "YES" : "NO");
  out.key("uploaded_files");
  out.beginArray();
  for (int files = random.between(0, 3), i = 0; i < files; ++i) {
    out.beginObject();
    out.key("id");
    identifier(out, random, 5000 + index * 4 + i);
    out.key("file_name");
    out.text(random.pick(kFileNames));
    out.key("url");
    out.text(*maybeUrl(random, 0, "files", "bin"));
    out.key("size");
    out.number(random.between(1200, 8'000'000));
    out.endObject();
  }
  out.endArray();
  out.key("last_reply");
  if (random.chance(40)) {
    out.null();
  } else {
    out.beginObject();
    out.key("name");
    out.text(std::string(random.pick(kLastNames)) + std::string(random.pick(kFirstNames)));
    out.key("created_at");
    out.text(dateTime(random));
    out.endObject();
  }
  out.endObject();
}

std::string forumDocument() {
  Random random(20260301);
  JsonText out(/*escapeSlashes=*/true);
  out.beginObject();
  out.key("status");
  out.text("OK");
  out.key("forum_reply");
  out.beginObject();
  out.key("course_id");
  out.text("3021");
  out.key("unread");
  out.number(12);
  out.key("last_reply_at");
  out.text(dateTime(random));
  out.endObject();
  out.key("bulletins");
  out.beginArray();
  for (int i = 0; i < kBulletins; ++i) {
    out.beginObject();
    out.key("id");
    identifier(out, random, 501 + i);
    out.key("title");
    out.text(random.pick(kTitles));
    out.key("content");
    // One bulletin carries a face written as an escaped surrogate pair, as some
    // services send everything outside the BMP.
    if (i == 0) {
      out.escapedText("\\u8acb\\u6ce8\\u610f\\ud83d\\ude0a " +
                      std::string(random.pick(kSentences)));
    } else {
      out.text(paragraph(random));
    }
    out.key("created_at");
    out.text(dateTime(random));
    out.key("is_read");
    out.text(random.chance(50) ? "YES" : "NO");
    out.key("attachment");
    out.textOrNull(maybeUrl(random, 60, "bulletins", "pdf"));
    out.endObject();
  }
  out.endArray();
  out.key("forums");
  out.beginArray();
  for (int i = 0; i < kForumArticles; ++i) article(out, random, i);
  out.endArray();
  out.endObject();
  return out.take();
}

void question(JsonText& out, Random& random, int index) {
  out.beginObject();
  out.key("id");
  identifier(out, random, 2001 + index);
  out.key("type");
  out.text(random.chance(70) ? "single" : "multiple");
  out.key("content");
  out.text(random.pick(kQuestionTexts));
  out.key("score");
  out.literal(random.pick(kScores));
  out.key("time_limit");
  out.number(random.between(2, 12) * 10);
  out.key("img_url");
  out.textOrNull(maybeUrl(random, 70, "questions", "png"));
  out.key("sound_url");
  out.textOrNull(maybeUrl(random, 85, "sounds", "mp3"));
  out.key("options");
  out.beginArray();
  int options = random.between(4, 6);
  int correct = random.between(0, options - 1);
  for (int i = 0; i < options; ++i) {
    out.beginObject();
    out.key("id");
    identifier(out, random, (2001 + index) * 10 + i);
    out.key("content");
    out.text(random.pick(kOptionTexts));
    out.key("is_correct");
    out.text(i == correct || random.chance(10) ? "YES" : "NO");
    out.key("score");
    out.literal(random.pick(kOptionScores));
    out.key("img_url");
    out.textOrNull(maybeUrl(random, 90, "options", "png"));
    out.endObject();
  }
  out.endArray();
  out.endObject();
}

std::string questionDocument() {
  Random random(20260415);
  JsonText out(/*escapeSlashes=*/false);
  out.beginObject();
  out.key("status");
  out.text("OK");
  out.key("question_set");
  out.beginObject();
  out.key("id");
  out.text("88");
  out.key("title");
  out.text("第三章 隨堂小考");
  out.key("course_id");
  out.number(3021);
  out.key("created_at");
  out.text(dateTime(random));
  out.key("shuffle");
  out.boolean(true);
  out.key("questions");
  out.beginArray();
  for (int i = 0; i < kQuestions; ++i) question(out, random, i);
  out.endArray();
  out.endObject();
  out.endObject();
  return out.take();
}

// Objects and arrays in turn, kNestingDepth containers deep, each with values before
// and after the container it holds.
std::string nestedDocument() {
  JsonText out(/*escapeSlashes=*/false);
  for (int level = 0; level < kNestingDepth; ++level) {
    if (level % 2 == 0) {
      out.beginObject();
      out.key("level");
      out.number(level);
      out.key("name");
      out.text("第 " + std::to_string(level) + " 層");
      out.key("open");
      out.boolean(level % 3 == 0);
      if (level + 1 < kNestingDepth) out.key("child");
    } else {
      out.beginArray();
      out.number(level);
      out.text("項目");
      out.null();
    }
  }
  for (int level = kNestingDepth - 1; level >= 0; --level) {
    if (level % 2 == 0) {
      out.key("score");
      out.literal("1.5");
      out.endObject();
    } else {
      out.literal("-0.25");
      out.boolean(false);
      out.endArray();
    }
  }
  return out.take();
}

// --- The documents and their parsed forms ---

struct Sample {
  std::string name;
  std::string text;
  kavro::Json kavro;  // parsed once, the input of the write benchmarks
  rapidjson::Document rapid;
  nlohmann::json nlohmann;
  std::size_t kavroWritten = 0;  // sizes of each library's output, for throughput
  std::size_t rapidWritten = 0;
  std::size_t nlohmannWritten = 0;
};

[[noreturn]] void fatal(const Sample& sample, const std::string& message) {
  std::fprintf(stderr, "kavro-bench-json: %s document: %s\n", sample.name.c_str(), message.c_str());
  std::exit(EXIT_FAILURE);
}

std::string rapidWrite(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

// Parses the sample with every library and checks the results against each other.
void prepare(Sample& sample) {
  kavro::JsonCodec codec;
  kavro::JsonError error;
  sample.kavro = codec.objectWithString(sample.text, &error);
  if (sample.kavro.isAbsent()) fatal(sample, "our codec failed: " + error.description());

  sample.rapid.Parse<kRapidParseFlags>(sample.text.c_str(), sample.text.size());
  if (sample.rapid.HasParseError()) {
    fatal(sample, "RapidJSON failed at offset " + std::to_string(sample.rapid.GetErrorOffset()));
  }
  rapidjson::Document checked;
  checked.Parse<kRapidParseUtf8Flags>(sample.text.c_str(), sample.text.size());
  if (checked.HasParseError()) fatal(sample, "RapidJSON with the UTF-8 check failed");

  sample.nlohmann = nlohmann::json::parse(sample.text, nullptr, /*allow_exceptions=*/false);
  if (sample.nlohmann.is_discarded()) fatal(sample, "nlohmann::json failed");

  if (sample.kavro.size() != sample.rapid.MemberCount() ||
      sample.kavro.size() != sample.nlohmann.size()) {
    fatal(sample, "the libraries disagree on the number of top-level members");
  }

  // Our round trip.
  std::optional<std::string> written = codec.stringWithObject(sample.kavro, &error);
  if (!written) fatal(sample, "our writer failed: " + error.description());
  kavro::Json reread = kavro::JsonCodec().objectWithString(*written);
  if (reread.isAbsent()) fatal(sample, "our codec cannot read what it wrote");
  if (!(reread == sample.kavro))
    fatal(sample, "parse(write(parse(text))) differs from parse(text)");

  // What we write must mean the same to the peers as the original text.
  rapidjson::Document rapidReread;
  rapidReread.Parse<kRapidParseFlags>(written->c_str(), written->size());
  if (rapidReread.HasParseError() || static_cast<const rapidjson::Value&>(rapidReread) !=
                                         static_cast<const rapidjson::Value&>(sample.rapid)) {
    fatal(sample, "RapidJSON reads our output differently from the original");
  }
  nlohmann::json nlohmannReread = nlohmann::json::parse(*written, nullptr, false);
  if (nlohmannReread.is_discarded() || nlohmannReread != sample.nlohmann) {
    fatal(sample, "nlohmann::json reads our output differently from the original");
  }

  sample.kavroWritten = written->size();
  sample.rapidWritten = rapidWrite(sample.rapid).size();
  sample.nlohmannWritten = sample.nlohmann.dump().size();
}

// --- Benchmarks ---
//
// Each iteration parses into a value that dies at the end of the iteration, so the
// figures include building and freeing the tree, as a screen handling a reply pays.

void setBytes(benchmark::State& state, std::size_t bytesPerIteration) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(bytesPerIteration));
}

void parseKavro(benchmark::State& state, const Sample* sample) {
  for (auto _ : state) {
    kavro::JsonCodec codec;  // a fresh codec per reply, as the screens do
    kavro::Json value = codec.objectWithString(sample->text);
    if (value.isAbsent()) {
      state.SkipWithError("parse failed");
      break;
    }
    benchmark::DoNotOptimize(value);
    benchmark::ClobberMemory();
  }
  setBytes(state, sample->text.size());
}

void parseKavroReused(benchmark::State& state, const Sample* sample) {
  kavro::JsonCodec codec;
  for (auto _ : state) {
    kavro::Json value = codec.objectWithString(sample->text);
    if (value.isAbsent()) {
      state.SkipWithError("parse failed");
      break;
    }
    benchmark::DoNotOptimize(value);
    benchmark::ClobberMemory();
  }
  setBytes(state, sample->text.size());
}

template <unsigned kFlags>
void parseRapid(benchmark::State& state, const Sample* sample) {
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse<kFlags>(sample->text.c_str(), sample->text.size());
    if (document.HasParseError()) {
      state.SkipWithError("parse failed");
      break;
    }
    benchmark::DoNotOptimize(document);
    benchmark::ClobberMemory();
  }
  setBytes(state, sample->text.size());
}

void parseNlohmann(benchmark::State& state, const Sample* sample) {
  for (auto _ : state) {
    nlohmann::json value = nlohmann::json::parse(sample->text, nullptr, false);
    if (value.is_discarded()) {
      state.SkipWithError("parse failed");
      break;
    }
    benchmark::DoNotOptimize(value);
    benchmark::ClobberMemory();
  }
  setBytes(state, sample->text.size());
}

void writeKavro(benchmark::State& state, const Sample* sample) {
  for (auto _ : state) {
    kavro::JsonCodec codec;
    std::optional<std::string> text = codec.stringWithObject(sample->kavro);
    if (!text) {
      state.SkipWithError("write failed");
      break;
    }
    benchmark::DoNotOptimize(text->data());
    benchmark::ClobberMemory();
  }
  setBytes(state, sample->kavroWritten);
}

void writeRapid(benchmark::State& state, const Sample* sample) {
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    if (!sample->rapid.Accept(writer)) {
      state.SkipWithError("write failed");
      break;
    }
    benchmark::DoNotOptimize(buffer.GetString());
    benchmark::ClobberMemory();
  }
  setBytes(state, sample->rapidWritten);
}

void writeNlohmann(benchmark::State& state, const Sample* sample) {
  for (auto _ : state) {
    std::string text = sample->nlohmann.dump();
    benchmark::DoNotOptimize(text.data());
    benchmark::ClobberMemory();
  }
  setBytes(state, sample->nlohmannWritten);
}

void registerBenchmarks(const Sample* sample) {
  using Body = void (*)(benchmark::State&, const Sample*);
  const std::pair<std::string, Body> kRows[] = {
      {"Parse/" + sample->name + "/Kavro", parseKavro},
      {"Parse/" + sample->name + "/RapidJSON", parseRapid<kRapidParseFlags>},
      {"Parse/" + sample->name + "/Nlohmann", parseNlohmann},
      {"Parse/" + sample->name + "/KavroReused", parseKavroReused},
      {"Parse/" + sample->name + "/RapidJSONUtf8", parseRapid<kRapidParseUtf8Flags>},
      {"Write/" + sample->name + "/Kavro", writeKavro},
      {"Write/" + sample->name + "/RapidJSON", writeRapid},
      {"Write/" + sample->name + "/Nlohmann", writeNlohmann},
  };
  for (const auto& [name, body] : kRows) {
    benchmark::RegisterBenchmark(name.c_str(), body, sample)->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;

  // Built once and kept to the end: the benchmarks hold pointers to them.
  std::vector<std::unique_ptr<Sample>> samples;
  const std::pair<const char*, std::string (*)()> kDocuments[] = {
      {"Forum", forumDocument}, {"Questions", questionDocument}, {"Nested", nestedDocument}};
  for (const auto& [name, generate] : kDocuments) {
    auto sample = std::make_unique<Sample>();
    sample->name = name;
    sample->text = generate();
    prepare(*sample);
    std::fprintf(stderr, "%-9s %8zu bytes, checked with all three libraries\n", name,
                 sample->text.size());
    samples.push_back(std::move(sample));
  }
  for (const auto& sample : samples) registerBenchmarks(sample.get());

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return EXIT_SUCCESS;
}

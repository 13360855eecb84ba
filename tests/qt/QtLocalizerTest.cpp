/*
 * Tests the Qt lookup that turns Chinese source texts into a language's translations. forLanguage
 * builds a lookup from the resources directory, and the English table is read from i18n/en.json
 * there. It returns null for an unknown language code or an unreadable table. The default
 * language, zh-Hant, needs no table and shows every key as it is; English does the same for a key
 * without a usable entry. Other tests check the shipped English table entry by entry, and run the
 * check-i18n Python script through QProcess to check its exit code and its merged output.
 */
#include "qt/QtLocalizer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "QtTestApplication.h"
#include "platform/Localizer.h"
#include "service/JsonCodec.h"
#include "support/ManualMainLoop.h"
#include "toolkit/Application.h"

namespace kavro {
namespace {

// Both paths come from the KAVRO_RESOURCES_DIR macro set at build time. The script path is joined
// to it by literal concatenation, so it is fixed at compile time.
const std::string kResources = KAVRO_RESOURCES_DIR;
const QString kCheckI18n = QStringLiteral(KAVRO_RESOURCES_DIR "/../scripts/check-i18n");

// Binary mode hands the bytes to the JSON codec unchanged. A file that cannot be opened gives an
// empty string, which the codec then rejects.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// ASSERT_TRUE in a void helper returns only from this helper, so the calling test goes on after a
// failed open. The path is printed to show which file failed.
void writeFile(const QString& path, const QByteArray& contents) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(contents);
}

// The printf-style placeholders of a text, in order (%@, %d, %.2f, ...).
std::vector<std::string> placeholders(const std::string& text) {
  // Matches %% and %@ alone, or optional flags, width, precision and length modifier before a
  // conversion letter. For example "%@：%.2f%@" gives {"%@", "%.2f", "%@"}. It is static so the
  // regex is compiled only once.
  static const std::regex kPlaceholder(
      R"(%(%|@|[-+ #0]*\d*(\.\d+)?(hh|h|ll|l|z)?[diuxXfFeEgGcs]))");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder);
       it != std::sregex_iterator(); ++it) {
    found.push_back(it->str());
  }
  return found;
}

// exitCode stays -1 when the script did not finish normally, and no test expects that value.
struct ProcessResult {
  int exitCode = -1;
  std::string output;
};

// Runs the script with python3, with stdout and stderr merged so its messages land in output.
// Calling qtApplication first makes sure an application object exists before QProcess is used.
ProcessResult runChecker(const QStringList& arguments) {
  test::qtApplication();
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral("python3"), QStringList{kCheckI18n} + arguments);
  ProcessResult result;
  // Waits up to 60 s. A timeout or a crash returns the default result, with exit code -1 and empty
  // output.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
    return result;
  }
  result.exitCode = process.exitCode();
  result.output = process.readAll().toStdString();
  return result;
}

TEST(QtLocalizerTest, EnglishTranslatesFixedTexts) {
  auto english = QtLocalizer::forLanguage("en", kResources);
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english->language(), "en");
  // Lookup is by the exact UTF-8 bytes of the key.
  EXPECT_EQ(english->localizedString("確定"), "OK");
  EXPECT_EQ(english->localizedString("連線錯誤"), "Connection error");
  EXPECT_EQ(english->localizedString("無法連線至Server"), "Cannot connect to the server");
  EXPECT_EQ(english->localizedString("單選題"), "Single choice");
  EXPECT_EQ(english->localizedString("公告討論"), "Forum");
  // Keys with full-width punctuation are matched exactly.
  EXPECT_EQ(english->localizedString("主機："), "Server: ");
  // A key with a trailing full-width question mark and the same key without it are separate
  // entries with separate texts.
  EXPECT_EQ(english->localizedString("忘記密碼？"), "Forgot password?");
  EXPECT_EQ(english->localizedString("忘記密碼"), "Forgot password");
  EXPECT_EQ(english->localizedString("（無主題）"), "(No subject)");
  // A format keeps its placeholders.
  EXPECT_EQ(english->localizedString("%@：%.2f%@"), "%@: %.2f%@");
  // Pieces that formats join to a number carry their own space.
  EXPECT_EQ(english->localizedString("門課程"), " courses");
}

TEST(QtLocalizerTest, EnglishShowsAKeyWithoutTranslationAsItIs) {
  auto english = QtLocalizer::forLanguage("en", kResources);
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english->localizedString("這句沒有翻譯"), "這句沒有翻譯");
  // An empty key comes back empty instead of failing.
  EXPECT_EQ(english->localizedString(""), "");
  // A near miss is not a match: the half-width colon is another key.
  EXPECT_EQ(english->localizedString("主機:"), "主機:");
}

// A size() of 0 shows that the default language loads no entries, so each key is its own text.
TEST(QtLocalizerTest, DefaultLanguageShowsTheKeys) {
  auto chinese = QtLocalizer::forLanguage(QtLocalizer::kDefaultLanguage, kResources);
  ASSERT_NE(chinese, nullptr);
  EXPECT_EQ(chinese->language(), "zh-Hant");
  EXPECT_EQ(chinese->localizedString("確定"), "確定");
  EXPECT_EQ(chinese->localizedString("主機："), "主機：");
  EXPECT_EQ(chinese->size(), 0u);
}

// The temporary directory holds no i18n table, yet the default language still builds a lookup.
TEST(QtLocalizerTest, DefaultLanguageNeedsNoTable) {
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  auto chinese = QtLocalizer::forLanguage("zh-Hant", empty.path().toStdString());
  ASSERT_NE(chinese, nullptr);
  EXPECT_EQ(chinese->localizedString("登入"), "登入");
}

// Codes are matched exactly and with case: "EN" is refused, and so are the empty code and codes
// not listed.
TEST(QtLocalizerTest, UnknownLanguageGivesNothing) {
  EXPECT_EQ(QtLocalizer::forLanguage("fr", kResources), nullptr);
  EXPECT_EQ(QtLocalizer::forLanguage("", kResources), nullptr);
  EXPECT_EQ(QtLocalizer::forLanguage("EN", kResources), nullptr);
  EXPECT_EQ(QtLocalizer::forLanguage("zh-Hans", kResources), nullptr);
}

TEST(QtLocalizerTest, LanguagesListsTheDefaultFirst) {
  const std::vector<std::string> languages = QtLocalizer::languages();
  ASSERT_EQ(languages.size(), 2u);
  EXPECT_EQ(languages[0], "zh-Hant");
  EXPECT_EQ(languages[1], "en");
  // Every listed language must build from the shipped resources.
  for (const std::string& language : languages) {
    EXPECT_NE(QtLocalizer::forLanguage(language, kResources), nullptr) << language;
  }
}

// Application::tr answers through whichever localizer is installed. The test keeps english alive
// while it is installed, and once nullptr is set, tr returns the key itself.
TEST(QtLocalizerTest, InstalledLookupServesTheApplicationsTr) {
  auto english = QtLocalizer::forLanguage("en", kResources);
  ASSERT_NE(english, nullptr);
  test::ManualMainLoop loop;
  Application app(loop);
  app.setLocalizer(english.get());
  EXPECT_EQ(app.tr("登入"), "Sign in");
  EXPECT_EQ(app.tr("沒有這個鍵"), "沒有這個鍵");
  app.setLocalizer(nullptr);
  EXPECT_EQ(app.tr("登入"), "登入");
}

// More than 200 entries guards against a table cut short. Each key must be non-empty, each value a
// non-empty string, and both must carry the same placeholders in the same order.
TEST(QtLocalizerTest, EnglishTableIsAnObjectOfNonEmptyTextsThatKeepPlaceholders) {
  JsonCodec codec;
  JsonError error;
  const Json table = codec.objectWithString(readAll(kResources + "/i18n/en.json"), &error);
  ASSERT_TRUE(table.isObject()) << error.description();
  EXPECT_GT(table.size(), 200u);
  for (const auto& [key, value] : table.members()) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(key.empty());
    // text() gives null for a value that is not a string. The ASSERT then ends the test at that
    // entry.
    const std::string* text = value.text();
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->empty());
    EXPECT_EQ(placeholders(key), placeholders(*text));
  }
  // The lookup holds every entry of the file.
  auto english = QtLocalizer::forLanguage("en", kResources);
  ASSERT_NE(english, nullptr);
  // The counts match because every shipped entry is a usable string.
  EXPECT_EQ(english->size(), table.size());
}

// Covers three failures: no file at all, JSON cut off after a member, and a top-level array
// instead of an object. The captured stderr must name en.json.
TEST(QtLocalizerTest, UnreadableTableGivesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(QtLocalizer::forLanguage("en", dir.path().toStdString()), nullptr);  // no file

  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("i18n")));
  writeFile(dir.filePath("i18n/en.json"), "{\"確定\": \"OK\",");
  EXPECT_EQ(QtLocalizer::forLanguage("en", dir.path().toStdString()), nullptr);  // truncated
  writeFile(dir.filePath("i18n/en.json"), "[\"確定\", \"OK\"]");
  EXPECT_EQ(QtLocalizer::forLanguage("en", dir.path().toStdString()), nullptr);  // not object
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("en.json"), std::string::npos) << log;
}

TEST(QtLocalizerTest, EntriesThatAreNotTextsOrAreEmptyShowTheirKeys) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("i18n")));
  // Of the five entries, the number, the empty string and the null are skipped, so size() counts
  // 2.
  writeFile(dir.filePath("i18n/en.json"),
            R"({"確定": "OK", "取消": 3, "返回": "", "登入": null, "註冊": "Sign up"})");
  ::testing::internal::CaptureStderr();
  // Whatever loading writes to stderr is captured and thrown away.
  auto english = QtLocalizer::forLanguage("en", dir.path().toStdString());
  ::testing::internal::GetCapturedStderr();
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english->localizedString("確定"), "OK");
  EXPECT_EQ(english->localizedString("註冊"), "Sign up");
  EXPECT_EQ(english->localizedString("取消"), "取消");
  EXPECT_EQ(english->localizedString("返回"), "返回");
  EXPECT_EQ(english->localizedString("登入"), "登入");
  EXPECT_EQ(english->size(), 2u);
}

// Every Chinese text in a string literal of our sources (tr() keys and alert texts) has
// an English translation. The scanning lives in scripts/check-i18n so that the same
// check runs from the command line while screens are written.
TEST(QtLocalizerTest, EveryChineseTextOfTheSourcesIsTranslated) {
  // With no arguments the script checks its default sources against its default table.
  const ProcessResult result = runChecker({});
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

// The source mixes these cases: a tr() inside a comment that must be ignored, a translated key
// that must not be reported, an untranslated key that must be, a char literal holding a double
// quote, and a raw string with an inner quote. The raw string is reported with that quote escaped.
// Exit code 1 means texts are missing.
TEST(QtLocalizerTest, TranslationCheckFindsAMissingText) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  writeFile(dir.filePath("Screen.cpp"),
            "// tr(\"註解裡的字\") is a comment\n"
            "void f() {\n"
            "  show(tr(\"確定\"), tr(\"還沒翻譯的字\"));\n"
            "  char quote = '\"'; auto raw = R\"(原始\"字串)\";\n"
            "}\n");
  // --src points the scan at the temporary directory. No --table is given, so 確定 has to be found
  // in the script's own table to go unreported.
  const ProcessResult result = runChecker({QStringLiteral("--src"), dir.path()});
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_NE(result.output.find("還沒翻譯的字"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("原始\\\"字串"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("註解裡的字"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("\"確定\""), std::string::npos) << result.output;
}

TEST(QtLocalizerTest, TranslationCheckRejectsAChangedPlaceholder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The key has %.2f but the value has %d. That mismatch alone makes the script exit with 1 and
  // report that the placeholders differ.
  writeFile(dir.filePath("table.json"), R"({"平均：%.2f分": "Average: %d pts"})");
  const ProcessResult result = runChecker(
      {QStringLiteral("--src"), dir.path(), QStringLiteral("--table"), dir.filePath("table.json")});
  EXPECT_EQ(result.exitCode, 1) << result.output;
  EXPECT_NE(result.output.find("placeholders differ"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace kavro

/*
 * Tests how ClickerDocument::read turns a parsed JSON reply into a question sheet or a peer list,
 * or refuses it with a dotted path naming the first unusable identifier. The parse helper turns
 * text into a Json object, and readOk reads it, falling back to a minimal document on refusal so
 * that later expectations still run. The cases cover identifier reading, kind and mode derivation,
 * quiz score sums, tolerant flag and text reading, click restrictions, URLs, peer lists, grouping,
 * evaluation results and the classification of a reply's status. Titles go through a KeyLocalizer,
 * so the expected titles contain the raw keys.
 */
#include "clicker/ClickerDocument.h"

#include <gtest/gtest.h>

#include "platform/Localizer.h"
#include "service/JsonCodec.h"
#include "toolkit/TextDefaults.h"

namespace kavro {
namespace {

const KeyLocalizer keys;  // the keys as they are

// Every reply literal in these tests must parse to an object; if one does not, the failure prints
// its text, and whatever JSONValue produced is still returned.
Json parse(const std::string& text) {
  Json value = JSONValue(text);
  EXPECT_TRUE(value.isObject()) << text;
  return value;
}

// On refusal this records the reason and the reply, then returns a document holding only question
// id 1, so the caller keeps a valid object instead of dereferencing an empty reading.
ClickerDocument readOk(const std::string& text) {
  ClickerReading reading = ClickerDocument::read(parse(text));
  EXPECT_TRUE(reading) << reading.failure << "\n" << text;
  if (!reading)
    return *ClickerDocument::read(parse(R"({"clicker":{"question":{"id":1}}})")).document;
  return *reading.document;
}

// --- Identifiers ---

struct IdCase {
  const char* json;  // the value of "id"; "" for an absent key
  // The integer the reader must produce, or nullopt when it must refuse the value.
  std::optional<int> tag;
};

// A string must be canonical-free decimal digits with an optional minus, and a JSON number must be
// whole; either must be nonzero and fit in 32 bits. For example, "012" reads as 12, and the number
// 1e2 reads as 100, but the string "1e2" is refused, and so are 0 and "-0".
TEST(ClickerIdTest, ReadsDecimalTextsAndIntegersAndRefusesEverythingElse) {
  const IdCase cases[] = {
      {R"("12")", 12},
      {"12", 12},
      {R"("012")", 12},
      {"12.0", 12},  // the number twelve, however it is written
      {"1e2", 100},
      {R"("-5")", -5},
      {R"("2147483647")", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {R"("2147483648")", std::nullopt},
      {"2147483648", std::nullopt},
      {R"("-2147483649")", std::nullopt},
      {R"("99999999999999999999999999")", std::nullopt},
      {"99999999999999999999999999", std::nullopt},
      {R"("0")", std::nullopt},
      {"0", std::nullopt},
      {R"("-0")", std::nullopt},
      {R"("12.5")", std::nullopt},
      {"12.5", std::nullopt},
      {R"("1e2")", std::nullopt},
      {R"(" 12")", std::nullopt},
      {R"("12 ")", std::nullopt},
      {R"("+12")", std::nullopt},
      {R"("")", std::nullopt},
      {R"("-")", std::nullopt},
      {R"("0x1F")", std::nullopt},
      {"true", std::nullopt},
      {"null", std::nullopt},
      {"[12]", std::nullopt},
      {R"({"id":12})", std::nullopt},
      {"", std::nullopt},
  };
  for (const IdCase& c : cases) {
    // An empty json builds "{}", so the lookup of "id" exercises an absent key; otherwise the case
    // gives, for example, {"id":"12"}.
    std::string text = *c.json ? std::string(R"({"id":)") + c.json + "}" : "{}";
    std::optional<ClickerId> id = ClickerId::read(parse(text)["id"]);
    ASSERT_EQ(id.has_value(), c.tag.has_value()) << c.json;
    if (!id) continue;
    EXPECT_EQ(id->tag, *c.tag) << c.json;
    // The text is normalised: "012" and 12.0 both come back as "12", equal to std::to_string of
    // the tag.
    EXPECT_EQ(id->text, std::to_string(*c.tag)) << c.json;
  }
}

// One refused reply: a label for the failure message, the whole reply, and the exact failure text
// as path followed by reason.
struct UnreadableCase {
  const char* name;
  const char* reply;
  const char* failure;
};

// An identifier the page turns into a key and a view tag must read, wherever it is; the
// reply is refused as a whole with the place of the first bad one.
TEST(ClickerDocumentTest, AnUnusableIdentifierMakesTheReplyUnreadable) {
  // Paths inside a sheet start at clicker.question, and list indexes are zero-based; a peer list's
  // paths start at the top level. A reply without is_evaluation is read as a sheet, so even
  // {"status":"OK"} fails on its question id. A null id reports "absent", and a number beyond 32
  // bits has its own reason, distinct from "not a whole decimal".
  const UnreadableCase cases[] = {
      {"question id absent", R"({"clicker":{"question":{"is_combo":"NO","is_essay":"YES"}}})",
       "clicker.question.id: absent"},
      {"no clicker at all", R"({"status":"OK"})", "clicker.question.id: absent"},
      {"question id null", R"({"clicker":{"question":{"id":null}}})",
       "clicker.question.id: absent"},
      {"question id 0", R"({"clicker":{"question":{"id":"0","is_combo":"NO"}}})",
       "clicker.question.id: 0"},
      {"item id a fraction",
       R"({"clicker":{"question":{"id":"1","combos":[{"id":"2","is_essay":"YES"},{"id":"3.5"}]}}})",
       "clicker.question.combos[1].id: not a whole decimal"},
      {"item id a flag", R"({"clicker":{"question":{"id":"1","combos":[{"id":true}]}}})",
       "clicker.question.combos[0].id: not a whole decimal"},
      {"option id too large",
       R"({"clicker":{"question":{"id":"1","is_combo":"NO","is_essay":"NO",
           "options":[{"id":"4"},{"id":"4294967297"}]}}})",
       "clicker.question.options[1].id: outside the 32-bit range"},
      {"item option id absent",
       R"({"clicker":{"question":{"id":"1","combos":[{"id":"2","is_essay":"NO",
           "options":[{"description":"x"}]}]}}})",
       "clicker.question.combos[0].options[0].id: absent"},
      {"peer list id absent", R"({"is_evaluation":"YES","title":"t"})", "id: absent"},
      {"peer entry id text",
       R"({"is_evaluation":"YES","id":"5","evaluation_questions":[{"id":"6"},{"id":"abc"}]})",
       "evaluation_questions[1].id: not a whole decimal"},
  };
  for (const UnreadableCase& c : cases) {
    ClickerReading reading = ClickerDocument::read(parse(c.reply));
    EXPECT_FALSE(reading) << c.name;
    EXPECT_EQ(reading.failure, c.failure) << c.name;
  }
}

// The options of an essay are skipped entirely, so an id like "bad" inside them neither refuses
// the reply nor produces an option.
TEST(ClickerDocumentTest, OptionsOfAnEssayAreNotReadSoTheirIdsDoNotMatter) {
  ClickerDocument document = readOk(R"({"clicker":{"question":{"id":"1","is_combo":"NO",
      "is_essay":"YES","options":[{"id":"bad"}]}}})");
  EXPECT_TRUE(document.sheet().question.options.empty());
}

// --- Kinds, labels, numbering ---

TEST(ClickerDocumentTest, DerivesKindsLabelsAndNumbering) {
  // One derivation case: the question and clicker JSON fragments and every expected derived value.
  struct Row {
    std::string name;
    std::string question;  // the members of "question"
    std::string clicker;   // further members of "clicker"
    QuestionKind kind;     // the single question's kind, or the set's
    std::vector<std::string> titles;
    SetMode mode;
    std::string answered;
    ConfirmationType confirmation;
  };
  // Three items, a single choice, a multiple choice and an essay, so titles are numbered 1 to 3.
  const std::string items = R"("combos":[
      {"id":"11","is_essay":"NO","is_multi":"NO","options":[{"id":"101"}]},
      {"id":"12","is_essay":"NO","is_multi":"YES","options":[{"id":"102"}]},
      {"id":"13","is_essay":"YES"}])";
  // The titles while answering use the items' own kind keys.
  const std::vector<std::string> answering = {"1.單選題", "2.多選題", "3.問答題"};
  // When a set is graded or shown as a result, the single choice takes the Scoring key and the
  // essay takes the Comment key, as kindKey below confirms; the multiple choice keeps its key.
  const std::vector<std::string> judged = {"1.評分", "2.多選題", "3.評論"};
  // Only the exact text "YES" sets a flag, so an absent or lower-case is_combo still reads as a
  // set, and an absent is_essay reads as an essay. A nonzero belong_evaluation, as text or as a
  // number, switches to grading, while 0 or null does not. is_reanswer gives an editable
  // confirmation. A result set has an empty answered key, but a single question in a result keeps
  // its key.
  const Row rows[] = {
      {"single choice",
       R"("is_combo":"NO","is_essay":"NO","is_multi":"NO")",
       "",
       QuestionKind::SingleChoice,
       {},
       SetMode::Answering,
       "已作答",
       ConfirmationType::Plain},
      {"multiple choice",
       R"("is_combo":"NO","is_essay":"NO","is_multi":"YES")",
       "",
       QuestionKind::MultipleChoice,
       {},
       SetMode::Answering,
       "已作答",
       ConfirmationType::Plain},
      {"essay",
       R"("is_combo":"NO","is_essay":"YES","is_multi":"YES")",
       "",
       QuestionKind::Essay,
       {},
       SetMode::Answering,
       "已作答",
       ConfirmationType::Plain},
      {"essay flag absent: an essay",
       R"("is_combo":"NO")",
       "",
       QuestionKind::Essay,
       {},
       SetMode::Answering,
       "已作答",
       ConfirmationType::Plain},
      {"reanswer allowed",
       R"("is_combo":"NO","is_essay":"NO","is_reanswer":"YES")",
       "",
       QuestionKind::SingleChoice,
       {},
       SetMode::Answering,
       "已作答",
       ConfirmationType::Editable},
      {"combo flag absent: a set",
       R"("is_essay":"NO")",
       "",
       QuestionKind::QuestionSet,
       {},
       SetMode::Answering,
       "已作答",
       ConfirmationType::Plain},
      {"combo flag lower case: a set",
       R"("is_combo":"no")",
       "",
       QuestionKind::QuestionSet,
       {},
       SetMode::Answering,
       "已作答",
       ConfirmationType::Plain},
      {"question set", R"("is_combo":"YES",)" + items, "", QuestionKind::QuestionSet, answering,
       SetMode::Answering, "已作答", ConfirmationType::Plain},
      {"quiz", R"("is_combo":"YES","is_quiz":"YES","is_reanswer":"YES",)" + items, "",
       QuestionKind::QuizSet, answering, SetMode::Answering, "已作答", ConfirmationType::Editable},
      {"opened for grading", R"("is_combo":"YES","belong_evaluation":"88",)" + items, "",
       QuestionKind::QuestionSet, judged, SetMode::Grading, "已評論", ConfirmationType::Evaluation},
      {"grading id as a number", R"("is_combo":"YES","belong_evaluation":88,)" + items, "",
       QuestionKind::QuestionSet, judged, SetMode::Grading, "已評論", ConfirmationType::Evaluation},
      {"belong_evaluation 0", R"("is_combo":"YES","belong_evaluation":"0",)" + items, "",
       QuestionKind::QuestionSet, answering, SetMode::Answering, "已作答", ConfirmationType::Plain},
      {"belong_evaluation null", R"("is_combo":"YES","belong_evaluation":null,)" + items, "",
       QuestionKind::QuestionSet, answering, SetMode::Answering, "已作答", ConfirmationType::Plain},
      {"evaluation result", R"("is_combo":"YES",)" + items, R"(,"is_evaluation_result":"YES")",
       QuestionKind::QuestionSet, judged, SetMode::Result, "", ConfirmationType::Plain},
      {"single question in a result keeps its answered text",
       R"("is_combo":"NO","is_essay":"NO")",
       R"(,"is_evaluation_result":"YES")",
       QuestionKind::SingleChoice,
       {},
       SetMode::Result,
       "已作答",
       ConfirmationType::Plain},
  };

  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The row's question members follow the id "1" inside "question", and row.clicker, which
    // starts with a comma when present, adds members after "question".
    ClickerDocument document = readOk(R"({"status":"OK","clicker":{"question":{"id":"1",)" +
                                      row.question + "}" + row.clicker + "}}");
    ASSERT_FALSE(document.isPeerList());
    const ClickerSheet& sheet = document.sheet();
    // A combo's kind comes from setKind, which distinguishes a quiz set from a plain set;
    // otherwise the single question's own kind is compared.
    EXPECT_EQ(sheet.isCombo ? sheet.setKind() : sheet.question.kind, row.kind);
    std::vector<std::string> titles;
    for (const ClickerQuestion& item : sheet.items) titles.push_back(item.title(keys));
    EXPECT_EQ(titles, row.titles);
    EXPECT_EQ(sheet.mode(), row.mode);
    EXPECT_EQ(sheet.answeredTextKey(), row.answered);
    EXPECT_EQ(sheet.confirmationType(), row.confirmation);
    EXPECT_EQ(document.mainQuestionId().text, "1");
  }
}

TEST(ClickerDocumentTest, KindLabelsAndItemTitlesGoThroughTheLocalizer) {
  // This localizer translates a single key, which shows that itemTitle goes through the localizer
  // while an untranslated key, here the quiz set's, comes back unchanged.
  struct English : Localizer {
    std::string localizedString(std::string_view key) const override {
      return key == "多選題" ? "Multiple choice" : std::string(key);
    }
  } english;
  EXPECT_EQ(itemTitle(english, 2, QuestionKind::MultipleChoice), "2.Multiple choice");
  EXPECT_EQ(kindLabel(english, QuestionKind::QuizSet), "測驗題組");
  // All eight kinds, in the same order as the expected keys below.
  const QuestionKind all[] = {QuestionKind::PeerEvaluation, QuestionKind::SingleChoice,
                              QuestionKind::MultipleChoice, QuestionKind::Essay,
                              QuestionKind::QuestionSet,    QuestionKind::QuizSet,
                              QuestionKind::Scoring,        QuestionKind::Comment};
  std::vector<std::string_view> keys;
  for (QuestionKind kind : all) keys.push_back(kindKey(kind));
  EXPECT_EQ(keys, (std::vector<std::string_view>{"同儕互評", "單選題", "多選題", "問答題", "題組",
                                                 "測驗題組", "評分", "評論"}));
}

// --- Quiz sums ---

TEST(ClickerDocumentTest, AQuizScoresTheSumOfItsItemsAndMayLeaveMultipleChoiceEmpty) {
  // The sum is 64-bit: two scores of 2147483647 give 4294967294 without overflow.
  struct Case {
    const char* combos;
    std::int64_t score;
  } cases[] = {
      {"[]", 0},
      {R"([{"id":"2","scores":3},{"id":"3","scores":"4"},{"id":"4"}])", 7},
      {R"([{"id":"2","scores":"2.5"},{"id":"3","scores":true},{"id":"4","scores":5}])", 5},
      {R"([{"id":"2","scores":2147483647},{"id":"3","scores":2147483647}])", 4294967294},
  };
  for (const Case& c : cases) {
    ClickerDocument document = readOk(
        std::string(
            R"({"clicker":{"question":{"id":"1","is_combo":"YES","is_quiz":"YES","combos":)") +
        c.combos + "}}}");
    EXPECT_EQ(document.sheet().quizScore(), c.score) << c.combos;
    // Every quiz skips the check for an empty multiple choice, while the non-quiz set below does
    // not.
    EXPECT_TRUE(document.sheet().skipsEmptyMultipleCheck());
  }
  ClickerDocument notQuiz =
      readOk(R"({"clicker":{"question":{"id":"1","is_combo":"YES","is_quiz":"NO","combos":[]}}})");
  EXPECT_FALSE(notQuiz.sheet().skipsEmptyMultipleCheck());
}

// --- Flags, tolerant kinds, stored answers ---

TEST(ClickerDocumentTest, ReadsEveryKeyOfASingleQuestionTolerantOfKinds) {
  // The clicker-level "vote" is "YES", so voted is set; the modification flag is lower-case and
  // the result flag is a boolean, so neither is set. group_id 0 together with is_group "YES"
  // requires grouping. The option img_url "0" is not usable, a numeric description and answer read
  // as empty, and "other":true is not a flag.
  ClickerDocument document = readOk(R"({"status":"OK","clicker":{
      "vote":"YES","already_answered_and_can_be_modified":"yes","is_evaluation_result":true,
      "partners":[{"name":"甲"},{"name":"乙"}],"group_id":0,
      "question":{"id":12,"description":"哪一個？","img_url":"http://x/q.png","sound_url":null,
        "click_restrict":{"restrict_type":"MOST","restrict_num":"2"},
        "is_reanswer":"NO","is_combo":"NO","is_multi":"YES","is_essay":"NO","is_group":"YES",
        "votes":[{"clicker_option_id":"034"},{"clicker_option_id":35},{"clicker_option_id":"x"}],
        "options":[
          {"id":"34","description":"甲","index":"1","img_url":"0","other":"NO"},
          {"id":35,"description":7,"index":2,"other":"YES","answer":"我的說法"},
          {"id":"36","index":"3","other":true,"answer":5}]}}})");
  const ClickerSheet& sheet = document.sheet();
  EXPECT_TRUE(sheet.voted);
  EXPECT_FALSE(sheet.canBeModified);       // only "YES" sets a flag
  EXPECT_FALSE(sheet.isEvaluationResult);  // a boolean is not a flag
  EXPECT_EQ(sheet.partners.size(), 2u);
  EXPECT_TRUE(sheet.needsGrouping);
  EXPECT_TRUE(sheet.showsGroupCard());
  EXPECT_TRUE(sheet.showsNeedGroupingAlert());
  const ClickerQuestion& q = sheet.question;
  EXPECT_EQ(q.id, (ClickerId{"12", 12}));
  EXPECT_EQ(q.kind, QuestionKind::MultipleChoice);
  EXPECT_EQ(q.description, "哪一個？");
  EXPECT_TRUE(isUsableUrl(q.imageUrl));
  EXPECT_FALSE(q.soundUrl.has_value());
  EXPECT_EQ(q.restriction, (ClickRestriction{"MOST", 2}));
  // Votes are normalised id texts: "034" becomes "34", and "x" is dropped. So options 34 and 35
  // are stored choices and 36 is not.
  EXPECT_EQ(q.votes, (std::vector<std::string>{"34", "35"}));
  ASSERT_EQ(q.options.size(), 3u);
  // A label is the option's index, read from text or from a number, followed by a dot.
  EXPECT_EQ(q.options[0].label(), "1.");
  EXPECT_FALSE(isUsableUrl(q.options[0].imageUrl));
  EXPECT_EQ(q.options[1].description, "");  // a text of another kind reads as absent
  EXPECT_EQ(q.options[1].label(), "2.");
  EXPECT_TRUE(q.options[1].other);
  EXPECT_EQ(q.options[1].answer, "我的說法");
  EXPECT_FALSE(q.options[2].other);
  EXPECT_EQ(q.options[2].answer, "");
  EXPECT_TRUE(q.storedAnswerChooses(q.options[0].id));
  EXPECT_TRUE(q.storedAnswerChooses(q.options[1].id));
  EXPECT_FALSE(q.storedAnswerChooses(q.options[2].id));
}

// The single choice's "vote" is the number 34, and it still matches the option whose id is the
// text "34", because ids compare by value.
TEST(ClickerDocumentTest, StoredSingleChoiceComparesByValue) {
  ClickerDocument document = readOk(R"({"clicker":{"question":{"id":"1","is_combo":"NO",
      "is_essay":"NO","vote":34,"options":[{"id":"33"},{"id":"34"}]}}})");
  const ClickerQuestion& q = document.sheet().question;
  EXPECT_EQ(q.kind, QuestionKind::SingleChoice);
  EXPECT_FALSE(q.storedAnswerChooses(q.options[0].id));
  EXPECT_TRUE(q.storedAnswerChooses(q.options[1].id));
}

// A restriction is read only from an object whose restrict_type is a string other than "NO" and
// whose restrict_num is a whole number within range. A count of "0" is accepted, while 2.5, "two",
// an absent count, a numeric type and 99999999999 all give no restriction.
TEST(ClickerDocumentTest, RestrictionsReadOnlyWithATypeAndANumber) {
  struct Case {
    const char* restrict;
    std::optional<ClickRestriction> expected;
  } cases[] = {
      {R"("0")", std::nullopt},
      {"null", std::nullopt},
      {R"({"restrict_type":"NO","restrict_num":2})", std::nullopt},
      {R"({"restrict_type":"MUST","restrict_num":2})", ClickRestriction{"MUST", 2}},
      {R"({"restrict_type":"MOST","restrict_num":"0"})", ClickRestriction{"MOST", 0}},
      {R"({"restrict_type":"MOST","restrict_num":"two"})", std::nullopt},
      {R"({"restrict_type":"MOST","restrict_num":2.5})", std::nullopt},
      {R"({"restrict_type":"MOST"})", std::nullopt},
      {R"({"restrict_type":1,"restrict_num":2})", std::nullopt},
      {R"({"restrict_type":"MOST","restrict_num":99999999999})", std::nullopt},
  };
  for (const auto& c : cases) {
    ClickerDocument document =
        readOk(std::string(R"({"clicker":{"question":{"id":"1","is_combo":"NO","is_essay":"NO",)") +
               R"("is_multi":"YES","click_restrict":)" + c.restrict + "}}}");
    EXPECT_EQ(document.sheet().question.restriction, c.expected) << c.restrict;
  }
}

// A URL is usable only when it is present, nonempty, and neither "0" nor "<null>".
TEST(ClickerDocumentTest, UsableUrls) {
  EXPECT_TRUE(isUsableUrl(std::string("https://s/p.png")));
  for (const std::optional<std::string>& url : std::initializer_list<std::optional<std::string>>{
           std::nullopt, std::string(""), std::string("0"), std::string("<null>")}) {
    EXPECT_FALSE(isUsableUrl(url)) << url.value_or("absent");
  }
}

// --- Seams: peer rows, result rows and media are read for the blocks built later ---

TEST(ClickerDocumentTest, ReadsAPeerList) {
  // is_evaluation "YES" makes the reply a peer list whose id is top-level. The expected evaluated
  // flags are: true, 1 and "YES" count as evaluated, while "NO" and 2 do not. A numeric
  // belong_user becomes the text "100726", and raw keeps each entry's JSON for later use.
  ClickerDocument document = readOk(R"({"status":"OK","is_evaluation":"YES","id":"500",
      "title":"互評第一週","divide_line_position":"1","is_group":"YES","partners":[{}],"group_id":"0",
      "evaluation_questions":[
        {"id":"501","peer_name":"小明","profile_icon":"http://a/1.png","is_mine":"YES","is_evaluated":true,"belong_user":100726},
        {"id":502,"peer_name":"小華","is_mine":"NO","is_evaluated":1,"belong_user":"9"},
        {"id":"503","is_evaluated":"YES"},
        {"id":"504","is_evaluated":"NO"},
        {"id":"505","is_evaluated":2}]})");
  ASSERT_TRUE(document.isPeerList());
  const PeerList& list = document.peerList();
  EXPECT_EQ(document.mainQuestionId().tag, 500);
  EXPECT_EQ(list.title, "互評第一週");
  EXPECT_EQ(list.dividePosition, 1);
  EXPECT_TRUE(list.hasDivideHeader());
  EXPECT_TRUE(list.isGroup);
  EXPECT_TRUE(list.needsGrouping);
  EXPECT_EQ(list.partners.size(), 1u);
  ASSERT_EQ(list.entries.size(), 5u);
  // avatarUrl returns profile_icon when one is given, and otherwise the default passed in.
  EXPECT_EQ(list.entries[0].avatarUrl("d.png"), "http://a/1.png");
  EXPECT_EQ(list.entries[1].avatarUrl("d.png"), "d.png");
  EXPECT_EQ(list.entries[0].belongUser, "100726");
  EXPECT_TRUE(list.entries[0].isMine);
  EXPECT_FALSE(list.entries[1].isMine);
  std::vector<bool> evaluated;
  for (const PeerEntry& entry : list.entries) evaluated.push_back(entry.isEvaluated);
  EXPECT_EQ(evaluated, (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(list.entries[1].id, (ClickerId{"502", 502}));
  EXPECT_EQ(list.entries[1].raw["peer_name"], "小華");
}

// An absent, zero, negative or non-numeric divide_line_position all read as 0, which shows no
// header; the test above shows that 1 does show a header.
TEST(ClickerDocumentTest, ADividePositionOfZeroAbsentOrUnreadableHasNoHeader) {
  for (const char* position : {"", R"(,"divide_line_position":0)", R"(,"divide_line_position":"0")",
                               R"(,"divide_line_position":-3)", R"(,"divide_line_position":"x")"}) {
    ClickerDocument document = readOk(std::string(R"({"is_evaluation":"YES","id":"5",)") +
                                      R"("evaluation_questions":[{"id":"6"}])" + position + "}");
    EXPECT_EQ(document.peerList().dividePosition, 0) << position;
    EXPECT_FALSE(document.peerList().hasDivideHeader()) << position;
  }
}

// Grouping is needed only when group_id is 0 as text or as a number; "17", an absent key and null
// all leave it off.
TEST(ClickerDocumentTest, GroupingFollowsTheTextFormOfTheGroupId) {
  struct Case {
    const char* groupId;
    bool needsGrouping;
  } cases[] = {{R"("0")", true}, {"0", true}, {R"("17")", false}, {"", false}, {"null", false}};
  for (const Case& c : cases) {
    // An empty groupId omits the member, so the absent case is covered.
    std::string member = *c.groupId ? std::string(R"(,"group_id":)") + c.groupId : "";
    ClickerDocument document = readOk(
        R"({"clicker":{"question":{"id":"1","is_combo":"NO","is_group":"YES"})" + member + "}}");
    EXPECT_EQ(document.sheet().needsGrouping, c.needsGrouping) << c.groupId;
  }
  // A page opened for grading never asks for a group.
  ClickerDocument grading = readOk(R"({"clicker":{"group_id":"0","question":{"id":"1",
      "is_group":"YES","belong_evaluation":"3","combos":[]}}})");
  // belong_evaluation "3" makes this a grading page, which suppresses both the card and the alert
  // even though group_id is "0".
  EXPECT_FALSE(grading.sheet().showsGroupCard());
  EXPECT_FALSE(grading.sheet().showsNeedGroupingAlert());
  // An evaluation result shows the alert but no card.
  ClickerDocument result = readOk(R"({"clicker":{"group_id":"0","is_evaluation_result":"YES",
      "question":{"id":"1","is_group":"YES","combos":[]}}})");
  EXPECT_FALSE(result.sheet().showsGroupCard());
  EXPECT_TRUE(result.sheet().showsNeedGroupingAlert());
}

// In a result, a single-choice item becomes Scoring and an essay item becomes Comment. Option
// votes and points read as whole numbers from text or a number, and unreadable ones give nullopt.
// Comments keep only string answers, in order, and an essay without a result array has no
// comments.
TEST(ClickerDocumentTest, ReadsAnEvaluationResultWithItsHistogramsCommentsAndMedia) {
  ClickerDocument document = readOk(R"({"status":"OK","clicker":{"is_evaluation_result":"YES",
      "question":{"id":"70","is_combo":"YES","average_point":"3.50","rank":"2/30",
        "sound_url":"http://s/q.mp3","score_description":["差","可","好"],
        "combos":[
          {"id":"71","is_essay":"NO","is_multi":"NO","average_point":3.5,"img_url":"http://s/i.png",
           "options":[{"id":"81","index":"1","votes":"0","points":1},
                      {"id":"82","index":"2","votes":4,"points":"2"},
                      {"id":"83","index":"3","votes":"x","points":3}]},
          {"id":"72","is_essay":"YES","vote_essay_result_array":[{"answer":"很好"},{"answer":5},{"answer":"再加油"}]},
          {"id":"73","is_essay":"YES"}]}}})");
  const ClickerSheet& sheet = document.sheet();
  EXPECT_EQ(sheet.mode(), SetMode::Result);
  // The set's average_point stays as the text given ("3.50"), whereas the item's numeric 3.5 comes
  // back as "3.5".
  EXPECT_EQ(sheet.averagePoint, "3.50");
  EXPECT_EQ(sheet.rank, "2/30");
  EXPECT_EQ(sheet.scoreDescription, (std::vector<std::string>{"差", "可", "好"}));
  EXPECT_TRUE(isUsableUrl(sheet.question.soundUrl));
  ASSERT_EQ(sheet.items.size(), 3u);
  const ClickerQuestion& scoring = sheet.items[0];
  EXPECT_EQ(scoring.kind, QuestionKind::Scoring);
  EXPECT_EQ(scoring.averagePoint, "3.5");
  EXPECT_TRUE(isUsableUrl(scoring.imageUrl));
  ASSERT_EQ(scoring.options.size(), 3u);
  EXPECT_EQ(scoring.options[0].votes, 0);
  EXPECT_EQ(scoring.options[1].votes, 4);
  EXPECT_EQ(scoring.options[1].points, 2);
  EXPECT_EQ(scoring.options[2].votes, std::nullopt);
  EXPECT_EQ(scoring.options[2].indexValue(), 3);
  EXPECT_EQ(sheet.items[1].kind, QuestionKind::Comment);
  EXPECT_EQ(sheet.items[1].comments, (std::vector<std::string>{"很好", "再加油"}));
  EXPECT_TRUE(sheet.items[2].comments.empty());
  std::vector<std::string> answerable;
  // All three items are answerable in page order, including the essay that has no comments.
  for (const ClickerQuestion* q : sheet.answerable()) answerable.push_back(q->id.text);
  EXPECT_EQ(answerable, (std::vector<std::string>{"71", "72", "73"}));
}

// Only the exact string "OK" means a document, and the two listed messages mean an empty state.
// Any other string, including "ok", a non-string or an absent status is a failure.
TEST(ClickerDocumentTest, StatusDecidesBetweenDocumentEmptyStateAndFailure) {
  EXPECT_EQ(clickerStatus(parse(R"({"status":"OK"})")), ClickerStatus::Document);
  EXPECT_EQ(clickerStatus(parse(R"({"status":"No Running Clicker"})")), ClickerStatus::Empty);
  EXPECT_EQ(clickerStatus(parse(R"({"status":"The Question is deleted"})")), ClickerStatus::Empty);
  EXPECT_EQ(clickerStatus(parse(R"({"status":"ok"})")), ClickerStatus::Failure);
  EXPECT_EQ(clickerStatus(parse(R"({"status":1})")), ClickerStatus::Failure);
  EXPECT_EQ(clickerStatus(parse(R"({})")), ClickerStatus::Failure);
}

}  // namespace
}  // namespace kavro

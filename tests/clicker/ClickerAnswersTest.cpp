/*
 * Tests ClickerAnswers, which holds a clicker page's answerable questions and options, takes taps
 * and typed text, checks completeness and builds the form body. It also tests UnsentAnswers, which
 * keeps copies of answers in a SessionStore. answersFor parses a reply text with
 * ClickerDocument::read and registers the sheet's questions and options in page order. Tests then
 * tap, type or restore values and compare the body, its four parallel arrays, the check result or
 * the unsent values. The body starts with the device, user id and token, followed by the types,
 * question_ids, option_ids and option_answers pieces, which must line up question by question.
 */
#include "clicker/ClickerAnswers.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/SessionKeys.h"
#include "clicker/UnsentAnswers.h"
#include "service/JsonCodec.h"
#include "support/MemoryKeyValueFile.h"
#include "toolkit/TextDefaults.h"

namespace kavro {
namespace {

// Check gets this, so the literal hint typed in the cases below counts as the hint.
const KeyLocalizer kKeys;  // the hint as the key itself

// Every body built by body() starts this way, with user id 7 and token tok.
constexpr const char* kBodyStart = "device=IOS&user_id=7&accessToken=tok";

// Builds an id as read from a JSON number; the dereference assumes the read succeeds.
ClickerId id(int value) {
  return *ClickerId::read(Json(value));
}

// Registers the answerable questions of a document the way the screen does while it
// builds the page.
ClickerAnswers answersFor(const std::string& replyText) {
  // A failed read is reported and yields an empty ClickerAnswers, so later expectations fail
  // instead of crashing.
  ClickerReading reading = ClickerDocument::read(JSONValue(replyText));
  EXPECT_TRUE(reading) << reading.failure;
  ClickerAnswers answers;
  if (!reading) return answers;
  const ClickerSheet& sheet = reading.document->sheet();
  // Set from the sheet before any question is added; the quiz test depends on it.
  answers.setSkipEmptyMultipleCheck(sheet.skipsEmptyMultipleCheck());
  for (const ClickerQuestion* q : sheet.answerable()) {
    if (q->essay) {
      answers.addEssay(q->id);
      continue;
    }
    answers.addChoiceQuestion(
        q->id, q->multi ? ClickerAnswers::Choice::Multiple : ClickerAnswers::Choice::Single,
        q->restriction);
    // Each option is registered after its question, with the other flag that lets it carry box
    // text.
    for (const ClickerOption& option : q->options)
      answers.addOption(option.id, q->id, option.other);
  }
  return answers;
}

std::string body(const ClickerAnswers& answers) {
  return answers.requestBody(Json("7"), Json("tok"));
}

// Each piece "&name[]=..." of a body part, without the name.
std::vector<std::string> pieces(const std::string& part, const std::string& name) {
  std::vector<std::string> out;
  std::string marker = "&" + name + "[]=";
  std::size_t at = part.find(marker);
  while (at != std::string::npos) {
    // A piece ends where the next marker begins, or at the end of the part.
    std::size_t next = part.find(marker, at + marker.size());
    out.push_back(part.substr(at + marker.size(), next == std::string::npos
                                                      ? std::string::npos
                                                      : next - at - marker.size()));
    at = next;
  }
  return out;
}

// Reply texts: a single choice 12 with 35 as its other option, a multiple choice 9 with two other
// options, and an essay 40.
const char* kSingle12 = R"({"clicker":{"question":{"id":"12","is_combo":"NO","is_essay":"NO",
    "options":[{"id":"33"},{"id":"34"},{"id":"35","other":"YES"}]}}})";
const char* kMultiple9 = R"({"clicker":{"question":{"id":"9","is_combo":"NO","is_essay":"NO",
    "is_multi":"YES","options":[{"id":"3"},{"id":"5"},{"id":"6","other":"YES"},
    {"id":"8","other":"YES"}]}}})";
const char* kEssay40 = R"({"clicker":{"question":{"id":"40","is_combo":"NO","is_essay":"YES"}}})";

// --- Request bodies ---

TEST(ClickerAnswersTest, OneSingleChoice) {
  ClickerAnswers answers = answersFor(kSingle12);
  EXPECT_EQ(answers.tapSingle("34").result, TapResult::Selected);
  EXPECT_EQ(answers.check(kKeys), std::nullopt);
  // A plain option sends NO_ANSWER as its answer text.
  EXPECT_EQ(body(answers), std::string(kBodyStart) +
                               "&types[]=choice&question_ids[]=12&option_ids[]=34"
                               "&option_answers[]=NO_ANSWER");
}

TEST(ClickerAnswersTest, MultipleChoiceJoinsTheIdsInChoosingOrder) {
  ClickerAnswers answers = answersFor(kMultiple9);
  answers.tapMultiple("5");
  answers.tapMultiple("3");
  // Ids are joined with commas in tap order, 5 before 3, not in option order.
  EXPECT_EQ(body(answers), std::string(kBodyStart) +
                               "&types[]=choices&question_ids[]=9&option_ids[]=5,3"
                               "&option_answers[]=NO_ANSWER");
}

TEST(ClickerAnswersTest, AnEssaySendsItsTextAsOptionAndAnswer) {
  ClickerAnswers answers = answersFor(kEssay40);
  answers.setBoxText(40, "abc");
  EXPECT_EQ(body(answers), std::string(kBodyStart) +
                               "&types[]=essay&question_ids[]=40&option_ids[]=abc"
                               "&option_answers[]=abc");
}

TEST(ClickerAnswersTest, TextsArriveIntactThroughTheFormBody) {
  ClickerAnswers answers = answersFor(kEssay40);
  answers.setBoxText(40, "R&D 1+1=2 100%\n第二行");
  // Only &, + and % are percent-escaped here; =, spaces, the line break and non-ASCII text pass
  // through unchanged.
  EXPECT_EQ(answers.collect().optionAnswers, "&option_answers[]=R%26D 1%2B1=2 100%25\n第二行");
  // The user id and token are escaped as every body value is.
  EXPECT_EQ(answers.requestBody(Json(7), Json("a+b")).substr(0, 35),
            "device=IOS&user_id=7&accessToken=a%");
}

TEST(ClickerAnswersTest, AnOtherOptionSendsItsBoxText) {
  ClickerAnswers answers = answersFor(kSingle12);
  // Choosing option 35 and typing into its box makes the box text the answer instead of NO_ANSWER.
  answers.tapSingle("35");
  answers.setBoxText(35, "我的說法");
  EXPECT_EQ(answers.check(kKeys), std::nullopt);
  EXPECT_EQ(answers.collect().optionAnswers, "&option_answers[]=我的說法");
  EXPECT_EQ(answers.collect().optionIds, "&option_ids[]=35");
}

// Regression: two chosen "other" options on one question gave two answer pieces, and
// the service paired every later answer with the wrong question.
TEST(ClickerAnswersTest, TwoOtherOptionsOnOneQuestionKeepTheArraysInLine) {
  ClickerAnswers answers = answersFor(R"({"clicker":{"question":{"id":"1","combos":[
      {"id":"9","is_essay":"NO","is_multi":"YES","options":[{"id":"5"},
        {"id":"6","other":"YES"},{"id":"8","other":"YES"}]},
      {"id":"10","is_essay":"NO","options":[{"id":"11"}]},
      {"id":"40","is_essay":"YES"}]}}})");
  // Question 9 gets 8, 5 and 6, and both other boxes are typed. option_ids keeps tap order, while
  // the two box texts form a single piece joined by a line break, in the order their options were
  // tapped, so every array keeps one piece per question.
  answers.tapMultiple("8");
  answers.tapMultiple("5");
  answers.tapMultiple("6");
  answers.setBoxText(6, "六");
  answers.setBoxText(8, "八");
  answers.tapSingle("11");
  answers.setBoxText(40, "essay");
  ASSERT_EQ(answers.check(kKeys), std::nullopt);
  AnswerArrays arrays = answers.collect();
  EXPECT_EQ(pieces(arrays.types, "types"),
            (std::vector<std::string>{"choices", "choice", "essay"}));
  EXPECT_EQ(pieces(arrays.questionIds, "question_ids"),
            (std::vector<std::string>{"9", "10", "40"}));
  EXPECT_EQ(pieces(arrays.optionIds, "option_ids"),
            (std::vector<std::string>{"8,5,6", "11", "essay"}));
  EXPECT_EQ(pieces(arrays.optionAnswers, "option_answers"),
            (std::vector<std::string>{"八\n六", "NO_ANSWER", "essay"}));
}

TEST(ClickerAnswersTest, AQuizSendsAnEmptyMultipleChoiceItem) {
  // In a quiz, an untouched multiple choice passes the check and is sent with an empty option_ids
  // piece and NO_ANSWER, keeping the arrays in line.
  ClickerAnswers answers = answersFor(R"({"clicker":{"question":{"id":"1","is_quiz":"YES",
      "combos":[{"id":"2","is_essay":"NO","is_multi":"YES","options":[{"id":"21"}]},
                {"id":"3","is_essay":"NO","options":[{"id":"31"}]}]}}})");
  answers.tapSingle("31");
  EXPECT_EQ(answers.check(kKeys), std::nullopt);
  EXPECT_EQ(body(answers), std::string(kBodyStart) +
                               "&types[]=choices&types[]=choice"
                               "&question_ids[]=2&question_ids[]=3"
                               "&option_ids[]=&option_ids[]=31"
                               "&option_answers[]=NO_ANSWER&option_answers[]=NO_ANSWER");
}

TEST(ClickerAnswersTest, ChoicesComeFirstInPageOrderThenEssaysInPageOrder) {
  ClickerAnswers answers = answersFor(R"({"clicker":{"question":{"id":"1","combos":[
      {"id":"50","is_essay":"YES"},
      {"id":"30","is_essay":"NO","options":[{"id":"301"}]},
      {"id":"20","is_essay":"YES"},
      {"id":"10","is_essay":"NO","options":[{"id":"101"}]}]}}})");
  // Page order 50, 30, 20, 10 is sent as 30, 10, 50, 20.
  EXPECT_EQ(pieces(answers.collect().questionIds, "question_ids"),
            (std::vector<std::string>{"30", "10", "50", "20"}));
}

// --- Completeness ---

TEST(ClickerAnswersTest, IncompletePagesAndTheMessageThatWins) {
  // Question 2 needs exactly two choices, question 3 allows at most one and has 33 as its other
  // option, question 4 is a single choice and question 5 an essay.
  const char* page = R"({"clicker":{"question":{"id":"1","combos":[
      {"id":"2","is_essay":"NO","is_multi":"YES",
       "click_restrict":{"restrict_type":"MUST","restrict_num":2},
       "options":[{"id":"21"},{"id":"22"},{"id":"23"}]},
      {"id":"3","is_essay":"NO","is_multi":"YES",
       "click_restrict":{"restrict_type":"MOST","restrict_num":1},
       "options":[{"id":"31"},{"id":"32"},{"id":"33","other":"YES"}]},
      {"id":"4","is_essay":"NO","options":[{"id":"41"}]},
      {"id":"5","is_essay":"YES"}]}}})";
  struct Case {
    const char* name;
    std::function<void(ClickerAnswers&)> answer;
    std::optional<Incomplete> expected;
  };
  // Satisfies every rule: two choices for 2, one for 3, the single choice, and typed essay text.
  auto complete = [](ClickerAnswers& a) {
    a.tapMultiple("21");
    a.tapMultiple("22");
    a.tapMultiple("31");
    a.tapSingle("41");
    a.setBoxText(5, "文字");
  };
  const Case cases[] = {
      {"complete", complete, std::nullopt},
      {"nothing answered", [](ClickerAnswers&) {}, Incomplete::Mismatch},
      {"MUST 2 with one",
       [&](ClickerAnswers& a) {
         complete(a);
         // Tapping 22 again deselects it, leaving one of the two required choices.
         a.tapMultiple("22");
       },
       Incomplete::Mismatch},
      {"MOST 1 with two (restored)",
       [&](ClickerAnswers& a) {
         complete(a);
         // Restoring goes past the tap limit, so question 3 can end up with two choices under a
         // limit of one.
         a.restoreChoice("3", JSONValue(R"(["31","32"])"));
       },
       Incomplete::Over},
      {"MUST mismatch wins over MOST excess",
       [&](ClickerAnswers& a) {
         complete(a);
         a.restoreChoice("3", JSONValue(R"(["31","32"])"));
         a.tapMultiple("22");
       },
       Incomplete::Mismatch},
      {"single choice empty",
       [&](ClickerAnswers& a) {
         complete(a);
         // An empty string clears the single choice.
         a.setChoice("4", std::string());
       },
       Incomplete::Unanswered},
      {"essay still showing the hint",
       [&](ClickerAnswers& a) {
         complete(a);
         a.setBoxText(5, "請在此作答");
       },
       Incomplete::Unanswered},
      {"essay empty",
       [&](ClickerAnswers& a) {
         complete(a);
         a.setBoxText(5, "");
       },
       Incomplete::Unanswered},
      {"chosen other option showing the hint",
       [&](ClickerAnswers& a) {
         complete(a);
         // Deselecting 31 and choosing 33 instead keeps question 3 within its limit of one.
         a.tapMultiple("31");
         a.tapMultiple("33");
         a.setBoxText(33, "請在此作答");
       },
       Incomplete::Unanswered},
      {"chosen other option typed",
       [&](ClickerAnswers& a) {
         complete(a);
         a.tapMultiple("31");
         a.tapMultiple("33");
         a.setBoxText(33, "其他");
       },
       std::nullopt},
      {"unchosen other option's hint does not count",
       [&](ClickerAnswers& a) {
         complete(a);
         a.setBoxText(33, "請在此作答");
       },
       std::nullopt},
      {"empty multiple choice outside a quiz",
       [&](ClickerAnswers& a) {
         complete(a);
         // Tapping 31 again leaves question 3 with nothing chosen; outside a quiz that is
         // Unanswered, unlike the quiz test above.
         a.tapMultiple("31");
       },
       Incomplete::Unanswered},
  };
  for (const Case& c : cases) {
    ClickerAnswers answers = answersFor(page);
    c.answer(answers);
    EXPECT_EQ(answers.check(kKeys), c.expected) << c.name;
  }
  // check returns only the category; incompleteMessageKey gives the key of the message shown for
  // it.
  EXPECT_EQ(incompleteMessageKey(Incomplete::Mismatch), "多選題已選項目不符合數量規定");
  EXPECT_EQ(incompleteMessageKey(Incomplete::Over), "多選題已選項目超過數量限制");
  EXPECT_EQ(incompleteMessageKey(Incomplete::Unanswered), "請確認每一題都有作答");
}

// --- Taps ---

TEST(ClickerAnswersTest, ARestrictionOfTwoRefusesTheThirdChoice) {
  ClickerAnswers answers = answersFor(R"({"clicker":{"question":{"id":"9","is_combo":"NO",
      "is_essay":"NO","is_multi":"YES","click_restrict":{"restrict_type":"MOST","restrict_num":2},
      "options":[{"id":"1"},{"id":"2"},{"id":"3"}]}}})");
  // With MOST 2, the third tap is refused and changes nothing, as isChosen and the unsent value
  // show.
  EXPECT_EQ(answers.tapMultiple("1").result, TapResult::Selected);
  EXPECT_EQ(answers.tapMultiple("2").result, TapResult::Selected);
  EXPECT_EQ(answers.tapMultiple("3").result, TapResult::Refused);
  EXPECT_FALSE(answers.isChosen("3"));
  EXPECT_EQ(answers.unsentValue("9"), JSONValue(R"(["1","2"])"));
  // A chosen one can still be taken back, which makes room again.
  EXPECT_EQ(answers.tapMultiple("1").result, TapResult::Deselected);
  EXPECT_EQ(answers.tapMultiple("3").result, TapResult::Selected);
  // The unsent value lists the choices as they now stand: 2, then 3.
  EXPECT_EQ(answers.unsentValue("9"), JSONValue(R"(["2","3"])"));
}

TEST(ClickerAnswersTest, ARestrictionOfZeroRefusesEveryChoice) {
  ClickerAnswers answers;
  // Built without a document: a MUST restriction of 0 leaves no room, so even the first tap is
  // refused.
  answers.addChoiceQuestion(id(9), ClickerAnswers::Choice::Multiple, ClickRestriction{"MUST", 0});
  answers.addOption(id(1), id(9), false);
  EXPECT_EQ(answers.tapMultiple("1").result, TapResult::Refused);
}

TEST(ClickerAnswersTest, ASingleChoiceReplacesThePreviousOne) {
  ClickerAnswers answers = answersFor(kSingle12);
  // The tap result carries the question id and the previously chosen option, which is empty on the
  // first tap.
  OptionTap first = answers.tapSingle("35");
  EXPECT_EQ(first.question, "12");
  EXPECT_EQ(first.previous, "");
  OptionTap second = answers.tapSingle("33");
  EXPECT_EQ(second.previous, "35");
  EXPECT_TRUE(answers.isChosen("33"));
  EXPECT_FALSE(answers.isChosen("35"));
  EXPECT_EQ(answers.unsentValue("12"), Json("33"));
  // An id that is not a registered option is ignored.
  EXPECT_EQ(answers.tapSingle("99").result, TapResult::Ignored);
}

TEST(ClickerAnswersTest, RestoringTakesOnlyTheQuestionsOwnOptions) {
  ClickerAnswers answers = answersFor(kMultiple9);
  // 77 and x are dropped, and 5 appears once even though it is given both as a number and as text.
  EXPECT_TRUE(answers.restoreChoice("9", JSONValue(R"(["8","77",5,"5","x"])")));
  EXPECT_EQ(answers.unsentValue("9"), JSONValue(R"(["8","5"])"));
  // A plain text is accepted for a multiple choice and becomes a one-element list.
  EXPECT_TRUE(answers.restoreChoice("9", Json("3")));
  EXPECT_EQ(answers.unsentValue("9"), JSONValue(R"(["3"])"));

  ClickerAnswers single = answersFor(kSingle12);
  // For a single choice, an unknown id or a list is refused with false.
  EXPECT_FALSE(single.restoreChoice("12", Json("77")));
  EXPECT_FALSE(single.restoreChoice("12", JSONValue(R"(["34"])")));
  // 034 is accepted and stored as 34, so leading zeros do not stop a match.
  EXPECT_TRUE(single.restoreChoice("12", Json("034")));
  EXPECT_EQ(single.unsentValue("12"), Json("34"));
}

// --- Unsent copies ---

TEST(UnsentAnswersTest, CopiesSurviveARestartUnderTheirKeys) {
  // The inner scope destroys the first store; the second store built over the file shows what was
  // written.
  test::MemoryKeyValueFile file;
  {
    SessionStore store(file);
    UnsentAnswers unsent(store);
    unsent.saveChoice("9", JSONValue(R"(["5","3"])"));
    unsent.saveChoice("12", Json("34"));
    // saveText writes the same text under both temp_40 and temp_other_40, as the checks below
    // show.
    unsent.saveText(40, "abc");
  }
  SessionStore store(file);  // a restart reads the file again
  EXPECT_EQ(store.objectForKey("temp_9"), JSONValue(R"(["5","3"])"));
  EXPECT_EQ(store.objectForKey("temp_12"), Json("34"));
  EXPECT_EQ(store.objectForKey("temp_40"), Json("abc"));
  EXPECT_EQ(store.objectForKey("temp_other_40"), Json("abc"));
  UnsentAnswers unsent(store);
  EXPECT_EQ(unsent.choice("9"), JSONValue(R"(["5","3"])"));
  EXPECT_EQ(unsent.essayText(40), "abc");
  EXPECT_EQ(unsent.otherText(40), "abc");
  // An id that was never saved gives nullopt.
  EXPECT_EQ(unsent.essayText(41), std::nullopt);
  // Saving empty text makes essayText report nothing, the same as never saved.
  unsent.saveText(40, "");
  EXPECT_EQ(unsent.essayText(40), std::nullopt);
}

}  // namespace
}  // namespace kavro

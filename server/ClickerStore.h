#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/Connection.h"

namespace kavro::server {

// One row of the questions table (see Schema): a clicker (single question, question
// set, evaluation, grading page) or an item of one.
struct QuestionRow {
  std::int64_t id = 0;
  std::int64_t courseId = 0;
  std::optional<std::int64_t> parentId;
  std::string kind;        // question, set, evaluation, peer_page, item
  std::string answerType;  // choice, choices, essay; empty for sets and evaluations
  std::string description;
  std::optional<std::string> imgPath;
  std::optional<std::string> soundPath;
  std::string restrictType;  // NO, MOST, MUST; empty when there is none
  int restrictNum = 0;
  bool isQuiz = false;
  int scores = 0;
  bool isGroup = false;
  bool isReanswer = true;
  std::string status;  // draft, running, closed
  std::optional<std::string> startedAt;
  bool deleted = false;
  std::optional<std::int64_t> evaluationId;
  std::optional<std::int64_t> targetUserId;
  std::optional<std::string> scoreDescription;  // a JSON array of texts

  bool isChoice() const { return answerType == "choice" || answerType == "choices"; }
  bool isMultiple() const { return answerType == "choices"; }
  bool isEssay() const { return answerType == "essay"; }
};

struct OptionRow {
  std::int64_t id = 0;
  std::string description;
  std::string label;
  std::optional<std::string> imgPath;
  bool isOther = false;
  bool isCorrect = false;
};

// One student's stored answer to a single question or item.
struct StoredAnswer {
  struct Choice {
    std::int64_t optionId = 0;
    std::optional<std::string> otherText;
  };
  bool exists = false;
  std::optional<std::string> essayText;
  std::vector<Choice> choices;  // in the order they were chosen

  bool chose(std::int64_t optionId) const;
  const Choice* choice(std::int64_t optionId) const;
};

// Reading clickers, items, options and answers.
class ClickerStore {
 public:
  static std::optional<QuestionRow> question(Connection& c, std::int64_t id);
  // Items of a set or grading page, in order.
  static std::vector<QuestionRow> items(Connection& c, std::int64_t parentId);
  static std::vector<OptionRow> options(Connection& c, std::int64_t questionId);
  static StoredAnswer answer(Connection& c, std::int64_t userId, std::int64_t questionId);
  static std::optional<int> grade(Connection& c, std::int64_t userId, std::int64_t questionId);

  // The clicker the course is running (the latest started), if any.
  static std::optional<QuestionRow> running(Connection& c, std::int64_t courseId);

  // The single questions or items that carry answers for a clicker: the question itself,
  // or the items of a set or grading page.
  static std::vector<QuestionRow> answerables(Connection& c, const QuestionRow& clicker);
  // Whether the student has stored an answer to any of them.
  static bool answered(Connection& c, std::int64_t userId, const QuestionRow& clicker);

  // The row whose status and change rule govern answers to `clicker`: the clicker
  // itself, or for a grading page its evaluation.
  static std::optional<QuestionRow> governing(Connection& c, const QuestionRow& clicker);
};

}  // namespace kavro::server

#pragma once

#include <cstdint>
#include <optional>

#include "server/Call.h"
#include "server/ClickerStore.h"
#include "service/Json.h"

namespace kavro::server {

// Builds the clicker document that current_clicker, one_clicker and
// my_evaluation_result return, for one student.
//
// Shape A (an evaluation) is the peer list: the student's own grading page first, then
// the classmates outside the student's group, then, after the divide line, the
// classmates inside it. Shape B (a single question, a question set, a grading page) has
// the clicker's flags under `clicker` and the question under `clicker.question`.
//
// Identifiers are decimal texts, flags "YES"/"NO", `is_evaluated` a JSON boolean,
// `get_scores` an integer or JSON null while the item is ungraded. The correct answers
// (`correct_array`, `question_correct`, `correctness`) are only told once the clicker
// is closed, so that a running quiz does not give its answers away.
class ClickerDocument {
 public:
  ClickerDocument(Connection& connection, const Call& call, std::int64_t userId)
      : c_(connection), call_(call), userId_(userId) {}

  // The whole reply ("status": "OK" and the document) for a clicker.
  Json build(const QuestionRow& clicker);
  // The reply of my_evaluation_result for the student's own grading page.
  Json buildResult(const QuestionRow& page);

  // "3.5", "4", "0": a score average with at most two decimals.
  static std::string averageText(double average);

 private:
  Json peerList(const QuestionRow& evaluation);
  Json clicker(const QuestionRow& clicker, const QuestionRow& governing);
  Json question(const QuestionRow& clicker, const QuestionRow& governing);
  // The fields a single question and an item share, with the student's answer.
  void addAnswerFields(Json& target, const QuestionRow& q, bool reveal, bool quiz);
  Json restriction(const QuestionRow& q) const;
  void addGroupFields(Json& target, std::int64_t scopeId);
  void addMedia(Json& target, const QuestionRow& q) const;

  // Received grades on one item of a grading page: the options' counts, the average, the
  // comments.
  Json resultItem(const QuestionRow& item, std::int64_t targetUserId, double* average);
  double pageAverage(const QuestionRow& page);

  Connection& c_;
  const Call& call_;
  std::int64_t userId_;
};

}  // namespace kavro::server

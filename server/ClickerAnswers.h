#pragma once

#include <cstdint>

#include "server/Call.h"
#include "server/ServiceContext.h"
#include "service/Json.h"

namespace kavro::server {

// Stores the answers of create_combo_clicker_result.
//
// The body carries four arrays, paired by position: types[] ("choice", "choices",
// "essay"), question_ids[], option_ids[] (an option id, option ids joined by ",", or an
// essay's text) and option_answers[] (the text of a chosen "other" option, the essay
// text, or "NO_ANSWER"). The first three always hold one value per question; the client
// writes one option_answers[] value per chosen "other" option of a multiple-choice
// question, so the answers are paired by walking them with the questions, falling back
// to plain positions when the counts do not add up.
//
// The whole submission is one transaction. The reply is "OK" with `pass` "NO" when a
// clicker it answers is not running (nothing is stored), else `pass` "YES" and `each`,
// one {"question_id", "status"} per question in body order, whose status is "OK" when
// the answer was stored and a refusal otherwise ("can not modify" when the student has
// answered before and the teacher forbids changes). A grouped clicker's answer is
// stored for every member of the sender's group.
class ClickerAnswers {
 public:
  static constexpr std::size_t kMaxQuestions = 200;
  static constexpr std::size_t kMaxEssayBytes = 20000;

  explicit ClickerAnswers(const ServiceContext& context) : context_(context) {}

  Json submit(const Call& call, std::int64_t userId);

 private:
  const ServiceContext& context_;
};

}  // namespace kavro::server

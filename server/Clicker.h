#pragma once

#include "server/Authorization.h"
#include "server/Call.h"
#include "server/ClickerAnswers.h"
#include "server/Router.h"
#include "server/ServiceContext.h"

namespace kavro::server {

// Live questions: the running clicker of a course, one clicker by id (history and
// grading pages), the student's own evaluation result, answer submission, and the
// answer history of a course.
//
// A student reaches only clickers of courses they are enrolled in ("permission
// denied"); a clicker the teacher deleted answers "The Question is deleted", as does
// an id that names no clicker; one that has not been run yet answers "No Running
// Clicker".
class Clicker {
 public:
  explicit Clicker(const ServiceContext& context)
      : context_(context), authorization_(context), answers_(context) {}
  void addTo(Router& router);

  Json currentClicker(const Call& call);
  Json oneClicker(const Call& call);
  Json myEvaluationResult(const Call& call);
  Json createComboClickerResult(const Call& call);
  Json clickerHistory(const Call& call);

 private:
  const ServiceContext& context_;
  Authorization authorization_;
  ClickerAnswers answers_;
};

}  // namespace kavro::server

#pragma once

#include "server/Authorization.h"
#include "server/Call.h"
#include "server/Router.h"
#include "server/ServiceContext.h"

namespace kavro::server {

// Feedback icons ("chartlets"). The teacher opens a feedback round in a course; while it
// is open (`teacher_online` true) each student may send one of the four icons once
// (`student_answered` true afterwards). Closing the round and opening a new one lets
// everybody send again.
class Feedback {
 public:
  explicit Feedback(const ServiceContext& context) : context_(context), authorization_(context) {}
  void addTo(Router& router);

  Json getChartlets(const Call& call);
  Json postFeedback(const Call& call);

 private:
  const ServiceContext& context_;
  Authorization authorization_;
};

}  // namespace kavro::server

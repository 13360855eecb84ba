#pragma once

#include "server/Authorization.h"
#include "server/Call.h"
#include "server/Router.h"
#include "server/ServiceContext.h"

namespace kavro::server {

// Roll calls. A course has at most one current roll call: the one the teacher opened
// last, open or, once closed, still shown until the next one opens. The student's state
// in it is "nonarrival" while it is open and they have not signed in, "punctual" or
// "late" once they have (late after the roll call's late-after seconds), and "absent"
// when it closed without them. The history calls a roll call without a sign-in
// "nonarrival".
class Attendance {
 public:
  explicit Attendance(const ServiceContext& context) : context_(context), authorization_(context) {}
  void addTo(Router& router);

  Json getCurrentRollcall(const Call& call);
  Json makeRollcall(const Call& call);
  Json getRollcallHistory(const Call& call);

 private:
  const ServiceContext& context_;
  Authorization authorization_;
};

}  // namespace kavro::server

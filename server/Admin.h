#pragma once

#include <functional>

#include "server/Call.h"
#include "server/Router.h"
#include "server/ServiceContext.h"

namespace kavro::server {

// The teacher's side, for demos and tests: the admin interface's commands, each a POST
// to /admin/<command> on the loopback-only admin listener, with form fields named after
// their arguments (course, clicker, name, late_after, title, content, user, item,
// score). `kavro-server admin ...` sends them. A command that names nothing usable
// answers with the reason as its status.
//
//   status                          every course with what it is running
//   clickers       course           the course's clickers with their ids and states
//   start-clicker  course [clicker] run a clicker (by default the latest draft)
//   stop-clicker   course           close the running clicker
//   allow-changes  course           let students change answers of the running clicker
//   forbid-changes course           refuse changed answers
//   delete-clicker clicker          delete a clicker ("The Question is deleted")
//   open-rollcall  course [name] [late_after]   open a roll call (late after seconds)
//   close-rollcall course
//   open-feedback  course
//   close-feedback course
//   announce       course title content
//   grade          user item score  points on a quiz item
//   codes                           activation codes sent
//   resets                          password-reset letters sent
//   reset-demo                      wipe everything and create the demo data again
class Admin {
 public:
  Admin(const ServiceContext& context, std::function<void()> resetDemo)
      : context_(context), resetDemo_(std::move(resetDemo)) {}
  void addTo(Router& router);

 private:
  Json status(const Call& call);
  Json clickers(const Call& call);
  Json letters(const Call& call, const char* kind);

  const ServiceContext& context_;
  std::function<void()> resetDemo_;
};

}  // namespace kavro::server

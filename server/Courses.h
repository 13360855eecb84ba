#pragma once

#include <cstdint>

#include "server/Authorization.h"
#include "server/Call.h"
#include "server/Router.h"
#include "server/ServiceContext.h"

namespace kavro::server {

// The course list and enrolment: the student's courses by semester, the university and
// semester pickers, the courses open for enrolment, and enrolling by id or by code.
class Courses {
 public:
  explicit Courses(const ServiceContext& context) : context_(context), authorization_(context) {}
  void addTo(Router& router);

  Json courses(const Call& call);
  Json allUniversities(const Call& call);
  Json allSemesters(const Call& call);
  Json coursesForEnroll(const Call& call);
  Json enrollCourse(const Call& call);
  Json enrollCourseByCode(const Call& call);

 private:
  // "OK", "Already Enrolled" or "course not exist" for a course found (or not) by id.
  Json enroll(std::int64_t userId, std::optional<std::int64_t> courseId);

  const ServiceContext& context_;
  Authorization authorization_;
};

}  // namespace kavro::server

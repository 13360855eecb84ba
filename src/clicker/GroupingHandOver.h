#pragma once

#include <string>

#include "service/Json.h"

namespace kavro {

// What the grouping screens take over from the live question screen before
// "GoChooseGroupingWay" (the course name) and "GoMyGroupInfo" (the members, whether the
// group may be left, and the question set the group belongs to). A destination takes
// what it needs and ignores the rest.
class GroupingHandOver {
 public:
  virtual ~GroupingHandOver() = default;
  virtual void setCourseName(std::string /*name*/) {}
  virtual void setPartners(Json /*partners*/) {}
  virtual void setCanLeaveGroup(std::string /*flag*/) {}
  virtual void setMainQuestionID(std::string /*id*/) {}
};

}  // namespace kavro

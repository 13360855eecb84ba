#pragma once

#include <cstdint>
#include <optional>

#include "server/Authorization.h"
#include "server/Call.h"
#include "server/ClickerStore.h"
#include "server/Router.h"
#include "server/ServiceContext.h"

namespace kavro::server {

// Answer groups. A group belongs to one clicker (a question, question set or
// evaluation); a student is in at most one group per clicker, and a group holds at most
// its capacity. The grouping screens send the id they last loaded, which may be a
// grading page of an evaluation; such ids stand for their evaluation.
class Groups {
 public:
  static constexpr int kDefaultCapacity = 4;
  static constexpr std::size_t kMaxGroupName = 100;

  explicit Groups(const ServiceContext& context) : context_(context), authorization_(context) {}
  void addTo(Router& router);

  Json existGroups(const Call& call);
  Json createGroup(const Call& call);
  Json joinGroup(const Call& call);
  Json leaveGroup(const Call& call);

  // The clicker whose groups a question id stands for: the evaluation of a grading page,
  // the set of an item, otherwise the clicker itself. Nothing for an unknown id.
  static std::optional<QuestionRow> scope(Connection& c, std::int64_t questionId);
  // The student's group for the clicker, if any.
  static std::optional<std::int64_t> groupOf(Connection& c, std::int64_t userId,
                                             std::int64_t clickerId);
  // The members of the group as the clicker document's `partners`: name (the group's),
  // user_id, last_name, first_name and, when the member has one, profile_icon.
  static Json partners(Connection& c, const Call& call, std::int64_t groupId);
  // The members as a group record of `exist_groups` lists them.
  static Json members(Connection& c, const Call& call, std::int64_t groupId);

 private:
  const ServiceContext& context_;
  Authorization authorization_;
};

}  // namespace kavro::server

/*
 * Manages student groups tied to a clicker question: listing them with their members, creating
 * one, joining one and leaving one. Groups and memberships are keyed by the question that scope
 * resolves to, so the sub-pages of one clicker share one set of groups. group_members stores that
 * question id too, so groupOf finds a user's group with a single lookup. createGroup and joinGroup
 * refuse a caller who is already in a group of that question, which keeps each user to one group
 * per clicker. Leaving removes the membership, and then the group once it is empty.
 */
#include "server/Groups.h"

#include "server/Clock.h"
#include "server/Reply.h"

namespace kavro::server {

void Groups::addTo(Router& router) {
  router.add("exist_groups", [this](const Call& c) { return existGroups(c); });
  router.add("create_group", [this](const Call& c) { return createGroup(c); });
  router.add("join_group", [this](const Call& c) { return joinGroup(c); });
  router.add("leave_group", [this](const Call& c) { return leaveGroup(c); });
}

// Follows a question to the one its groups belong to. A peer_page with an evaluation id goes to
// that evaluation question in one step, an item climbs its parents recursively, and anything else
// is its own scope. For example, item 12 whose parent 7 is of another kind resolves to 7; a
// missing question on the way gives nothing.
std::optional<QuestionRow> Groups::scope(Connection& c, std::int64_t questionId) {
  auto question = ClickerStore::question(c, questionId);
  if (!question) return std::nullopt;
  if (question->kind == "peer_page" && question->evaluationId) {
    return ClickerStore::question(c, *question->evaluationId);
  }
  if (question->kind == "item" && question->parentId) {
    return scope(c, *question->parentId);
  }
  return question;
}

std::optional<std::int64_t> Groups::groupOf(Connection& c, std::int64_t userId,
                                            std::int64_t clickerId) {
  // The caller's group in the clicker, or nothing; the checks in create and join keep this to at
  // most one row.
  return c.integerValue("SELECT group_id FROM group_members WHERE question_id = ? AND user_id = ?",
                        clickerId, userId);
}

// Like members, but each row also carries the group name and puts the user id under user_id;
// profile_icon is left out when call.url gives no value.
Json Groups::partners(Connection& c, const Call& call, std::int64_t groupId) {
  Json list = Json::array();
  auto rows = c.query(
      "SELECT g.name, u.id, u.last_name, u.first_name, u.profile_icon FROM group_members m "
      "JOIN groups g ON g.id = m.group_id JOIN users u ON u.id = m.user_id "
      "WHERE m.group_id = ? ORDER BY m.joined_at, u.id");
  rows.with(groupId);
  while (rows.step()) {
    Json partner = Json::object({{"name", rows.text(0)},
                                 {"user_id", idText(rows.integer(1))},
                                 {"last_name", rows.text(2)},
                                 {"first_name", rows.text(3)}});
    if (auto icon = call.url(rows.optionalText(4))) partner.set("profile_icon", *icon);
    list.push_back(std::move(partner));
  }
  return list;
}

// Members come in joining order, with user id breaking ties; the icon key is set only when
// call.url gives a value.
Json Groups::members(Connection& c, const Call& call, std::int64_t groupId) {
  Json list = Json::array();
  auto rows = c.query(
      "SELECT u.id, u.last_name, u.first_name, u.profile_icon FROM group_members m "
      "JOIN users u ON u.id = m.user_id WHERE m.group_id = ? ORDER BY m.joined_at, u.id");
  rows.with(groupId);
  while (rows.step()) {
    Json member = Json::object({{"id", idText(rows.integer(0))},
                                {"last_name", rows.text(1)},
                                {"first_name", rows.text(2)}});
    if (auto icon = call.url(rows.optionalText(3))) member.set("profile_icon", *icon);
    list.push_back(std::move(member));
  }
  return list;
}

Json Groups::existGroups(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto questionId = call.form.identifier("question_id");
  if (!questionId) return statusReply(status::kMissingFields);
  return context_.database.read([&](Connection& c) {
    // The given question is resolved first, so asking with an item or a peer page lists the groups
    // of its clicker; a deleted clicker reads as not found.
    auto clicker = scope(c, *questionId);
    if (!clicker || clicker->deleted) return statusReply(status::kRecordNotFound);
    if (!Authorization::isEnrolled(c, caller.userId, clicker->courseId)) {
      return statusReply(status::kPermissionDenied);
    }
    Json groups = Json::array();
    auto rows = c.query("SELECT id, name FROM groups WHERE question_id = ? ORDER BY id");
    rows.with(clicker->id);
    while (rows.step()) {
      groups.push_back(Json::object({{"id", idText(rows.integer(0))},
                                     {"name", rows.text(1)},
                                     {"members", members(c, call, rows.integer(0))}}));
    }
    Json reply = statusReply(status::kOK);
    reply.set("groups", std::move(groups));
    return reply;
  });
}

Json Groups::createGroup(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto questionId = call.form.identifier("clicker_question_id");
  std::string name = call.form.text("name");
  if (!questionId || name.empty()) return statusReply(status::kMissingFields);
  if (name.size() > kMaxGroupName) return statusReply(status::kTooLong);
  return context_.database.write([&](Connection& c) {
    auto clicker = scope(c, *questionId);
    if (!clicker || clicker->deleted) return statusReply(status::kRecordNotFound);
    if (!Authorization::isEnrolled(c, caller.userId, clicker->courseId)) {
      return statusReply(status::kPermissionDenied);
    }
    // The refusal comes before any insert, so a user never gets a second group in the same
    // clicker.
    if (groupOf(c, caller.userId, clicker->id)) return statusReply(status::kAlreadyHasGroup);
    // The group and its creator's membership share one timestamp; the creator joins at once, so a
    // newly created group is never empty.
    std::string now = Clock::nowText();
    c.run(
        "INSERT INTO groups (course_id, question_id, name, capacity, created_at) "
        "VALUES (?, ?, ?, ?, ?)",
        clicker->courseId, clicker->id, name, kDefaultCapacity, now);
    std::int64_t groupId = c.lastInsertId();
    c.run(
        "INSERT INTO group_members (group_id, question_id, user_id, joined_at) VALUES (?, ?, ?, ?)",
        groupId, clicker->id, caller.userId, now);
    Json reply = statusReply(status::kOK);
    reply.set("group_id", idText(groupId));
    return reply;
  });
}

Json Groups::joinGroup(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto groupId = call.form.identifier("group_id");
  if (!groupId) return statusReply(status::kMissingFields);
  return context_.database.write([&](Connection& c) {
    auto group = c.query("SELECT course_id, question_id, capacity FROM groups WHERE id = ?");
    group.with(*groupId);
    if (!group.step()) return statusReply(status::kRecordNotFound);
    std::int64_t courseId = group.integer(0), clickerId = group.integer(1);
    // Capacity is read from the group row; a group created by createGroup starts with
    // kDefaultCapacity.
    std::int64_t capacity = group.integer(2);
    if (!Authorization::isEnrolled(c, caller.userId, courseId)) {
      return statusReply(status::kPermissionDenied);
    }
    if (groupOf(c, caller.userId, clickerId)) return statusReply(status::kAlreadyHasGroup);
    auto count = c.integerValue("SELECT COUNT(*) FROM group_members WHERE group_id = ?", *groupId);
    // The group is full once its members reach capacity: with capacity 4, a join is refused at 4
    // members and accepted at 3.
    if (count.value_or(0) >= capacity) return statusReply(status::kGroupIsFull);
    c.run(
        "INSERT INTO group_members (group_id, question_id, user_id, joined_at) VALUES (?, ?, ?, ?)",
        *groupId, clickerId, caller.userId, Clock::nowText());
    return statusReply(status::kOK);
  });
}

Json Groups::leaveGroup(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto questionId = call.form.identifier("clicker_question_id");
  if (!questionId) return statusReply(status::kMissingFields);
  return context_.database.write([&](Connection& c) {
    // No deleted check is made here, so a caller can still leave a group whose clicker was
    // deleted.
    auto clicker = scope(c, *questionId);
    if (!clicker) return statusReply(status::kRecordNotFound);
    auto groupId = groupOf(c, caller.userId, clicker->id);
    if (!groupId) return statusReply(status::kRecordNotFound);
    c.run("DELETE FROM group_members WHERE group_id = ? AND user_id = ?", *groupId, caller.userId);
    // The NOT EXISTS guard deletes the group only after its last member has gone; the id is bound
    // twice, once for each placeholder.
    c.run(
        "DELETE FROM groups WHERE id = ? AND NOT EXISTS "
        "(SELECT 1 FROM group_members WHERE group_id = ?)",
        *groupId, *groupId);
    return statusReply(status::kOK);
  });
}

}  // namespace kavro::server

/*
 * Serves the course forum calls: listing announcements and discussions, listing the replies of one
 * article, and adding a discussion or a reply. Each handler admits the caller and checks its form
 * fields. It then works inside one database read or write callback, where enrollment in the course
 * is tested before anything is returned or stored. The course comes from course_id for the list
 * and for new discussions, and from the bulletin row for replies. Posting needs the course's
 * forum_reply to be "YES", and a reply also needs the article kind to be "discuss".
 */
#include "server/Forum.h"

#include "server/Clock.h"
#include "server/Reply.h"

namespace kavro::server {

namespace {

// Builds the list of one kind of article in a course, newest first, with the higher id first when
// times are equal; count is the number of replies, taken by a correlated subquery.
Json articles(Connection& c, const Call& call, std::int64_t courseId, std::string_view kind) {
  Json list = Json::array();
  auto rows = c.query(
      "SELECT b.id, u.profile_icon, u.last_name, u.first_name, b.created_at, b.title, b.content, "
      "(SELECT COUNT(*) FROM bulletin_replies r WHERE r.bulletin_id = b.id) FROM bulletins b "
      "JOIN users u ON u.id = b.author_id WHERE b.course_id = ? AND b.kind = ? "
      "ORDER BY b.created_at DESC, b.id DESC");
  rows.with(courseId, kind);
  while (rows.step()) {
    std::int64_t id = rows.integer(0);
    Json files = Json::array();
    // A separate attachments query runs for each article while the outer rows are still being
    // stepped, and returns the files in position and then id order.
    auto attachments = c.query(
        "SELECT origin_file_name, file_path FROM attachments WHERE bulletin_id = ? "
        "ORDER BY position, id");
    attachments.with(id);
    while (attachments.step()) {
      files.push_back(Json::object({{"origin_file_name", attachments.text(0)},
                                    {"file_url", call.url(attachments.text(1))}}));
    }
    // Ids are sent as text through idText, and the author's icon path is made into a full URL by
    // the call.
    list.push_back(Json::object({{"id", idText(id)},
                                 {"profile_pic", textOrNull(call.url(rows.optionalText(1)))},
                                 {"last_name", rows.text(2)},
                                 {"first_name", rows.text(3)},
                                 {"created_at", rows.text(4)},
                                 {"title", textOrNull(rows.optionalText(5))},
                                 {"content", textOrNull(rows.optionalText(6))},
                                 {"count", rows.integer(7)},
                                 {"uploaded_files", std::move(files)}}));
  }
  return list;
}

}  // namespace

void Forum::addTo(Router& router) {
  router.add("getBulletinForumList_v2", [this](const Call& c) { return getBulletinForumList(c); });
  router.add("getForumReply", [this](const Call& c) { return getForumReply(c); });
  router.add("postForum", [this](const Call& c) { return postForum(c); });
  router.add("postForumReply", [this](const Call& c) { return postForumReply(c); });
}

Json Forum::getBulletinForumList(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto courseId = call.form.identifier("course_id");
  if (!courseId) return statusReply(status::kMissingFields);
  return context_.database.read([&](Connection& c) {
    if (!Authorization::isEnrolled(c, caller.userId, *courseId)) {
      return statusReply(status::kPermissionDenied);
    }
    Json reply = statusReply(status::kOK);
    // A missing course row or a null forum_reply is sent as "NO", the same answer as a closed
    // forum.
    reply.set(
        "forum_reply",
        c.textValue("SELECT forum_reply FROM courses WHERE id = ?", *courseId).value_or("NO"));
    // Both arrays come from the same query, one with kind "announce" and one with kind "discuss".
    reply.set("bulletins", articles(c, call, *courseId, "announce"));
    reply.set("forums", articles(c, call, *courseId, "discuss"));
    return reply;
  });
}

Json Forum::getForumReply(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto bulletinId = call.form.identifier("bulletin_id");
  if (!bulletinId) return statusReply(status::kMissingFields);
  return context_.database.read([&](Connection& c) {
    // The course comes from the bulletin itself, so enrollment is tested against the article's own
    // course, and a missing bulletin is reported before any permission check.
    auto courseId = c.integerValue("SELECT course_id FROM bulletins WHERE id = ?", *bulletinId);
    if (!courseId) return statusReply(status::kRecordNotFound);
    if (!Authorization::isEnrolled(c, caller.userId, *courseId)) {
      return statusReply(status::kPermissionDenied);
    }
    Json replies = Json::array();
    // Replies come oldest first, with id breaking ties; unlike the article list, the icon key here
    // is profile_icon.
    auto rows = c.query(
        "SELECT r.id, u.profile_icon, u.last_name, u.first_name, r.created_at, r.content "
        "FROM bulletin_replies r JOIN users u ON u.id = r.author_id WHERE r.bulletin_id = ? "
        "ORDER BY r.created_at, r.id");
    rows.with(*bulletinId);
    while (rows.step()) {
      replies.push_back(Json::object({{"id", idText(rows.integer(0))},
                                      {"profile_icon", textOrNull(call.url(rows.optionalText(1)))},
                                      {"last_name", rows.text(2)},
                                      {"first_name", rows.text(3)},
                                      {"created_at", rows.text(4)},
                                      {"content", rows.text(5)}}));
    }
    Json reply = statusReply(status::kOK);
    reply.set("replies", std::move(replies));
    return reply;
  });
}

Json Forum::postForum(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto courseId = call.form.identifier("course_id");
  std::string title = call.form.text("title");
  std::string content = call.form.text("content");
  // Fields are checked before the database is touched; lengths count bytes of the decoded UTF-8,
  // so 500 bytes may hold fewer characters.
  if (!courseId || title.empty() || content.empty()) return statusReply(status::kMissingFields);
  if (title.size() > kMaxTitle || content.size() > kMaxContent) {
    return statusReply(status::kTooLong);
  }
  return context_.database.write([&](Connection& c) {
    if (!Authorization::isEnrolled(c, caller.userId, *courseId)) {
      return statusReply(status::kPermissionDenied);
    }
    // Comparing the optional with "YES" refuses both a closed forum and a course with no
    // forum_reply value.
    if (c.textValue("SELECT forum_reply FROM courses WHERE id = ?", *courseId) != "YES") {
      return statusReply(status::kNotAllowed);
    }
    // The kind is fixed to 'discuss', so this call never creates an announcement.
    c.run(
        "INSERT INTO bulletins (course_id, kind, author_id, title, content, created_at) "
        "VALUES (?, 'discuss', ?, ?, ?, ?)",
        *courseId, caller.userId, title, content, Clock::nowText());
    Json reply = statusReply(status::kOK);
    reply.set("id", idText(c.lastInsertId()));
    return reply;
  });
}

Json Forum::postForumReply(const Call& call) {
  Caller caller = authorization_.check(call.form);
  if (!caller.admitted()) return caller.refusal;
  auto bulletinId = call.form.identifier("bulletin_id");
  std::string content = call.form.text("content");
  if (!bulletinId || content.empty()) return statusReply(status::kMissingFields);
  if (content.size() > kMaxContent) return statusReply(status::kTooLong);
  return context_.database.write([&](Connection& c) {
    // One join yields the article's course, its kind and the course's forum_reply; a bulletin
    // whose course row is missing gives no row and so counts as not found.
    auto row = c.query(
        "SELECT b.course_id, b.kind, c.forum_reply FROM bulletins b "
        "JOIN courses c ON c.id = b.course_id WHERE b.id = ?");
    row.with(*bulletinId);
    if (!row.step()) return statusReply(status::kRecordNotFound);
    std::int64_t courseId = row.integer(0);
    bool open = row.text(1) == "discuss" && row.text(2) == "YES";
    // Enrollment is tested before the open check, so a caller outside the course gets permission
    // denied even for an announcement.
    if (!Authorization::isEnrolled(c, caller.userId, courseId)) {
      return statusReply(status::kPermissionDenied);
    }
    if (!open) return statusReply(status::kNotAllowed);
    c.run(
        "INSERT INTO bulletin_replies (bulletin_id, author_id, content, created_at) "
        "VALUES (?, ?, ?, ?)",
        *bulletinId, caller.userId, content, Clock::nowText());
    Json reply = statusReply(status::kOK);
    reply.set("id", idText(c.lastInsertId()));
    return reply;
  });
}

}  // namespace kavro::server

/*
 * Tests the in-class activity endpoints of the demo service: roll calls, feedback icons, the
 * forum, and discussion groups. Each test takes a session string from session() for a seeded
 * student and maps seeded course codes to ids with courseId(), then posts forms and checks the
 * JSON replies. Admin endpoints play the teacher by opening and closing roll calls and feedback
 * rounds. Where a time must have passed, the test rewrites rows through the database instead of
 * waiting.
 */
#include <gtest/gtest.h>

#include "service/FormBody.h"
#include "tests/server/ServerFixture.h"

namespace kavro::server {
namespace {

class ServerActivities : public ServerFixture {};

TEST_F(ServerActivities, RollCallStatesFromOpenToMissed) {
  std::string demo = session("demo@kavro.test");
  std::string lin = session("lin@kavro.test");
  std::string c101 = courseId("KAVRO-101");
  // KAVRO-101 has a seeded roll call already open. demo has not signed in to it, so it reports
  // "nonarrival".
  HttpReply open = post("getCurrentRollcall", demo + "&course_id=" + c101);
  ASSERT_TRUE(open["rollcall"].isObject()) << open.body;
  EXPECT_EQ(open["rollcall"]["type"], "nonarrival");
  std::string id = *open["rollcall"]["id"].text();
  // Signing in while the roll call is open makes it "punctual".
  ASSERT_EQ(post("makeRollcall", demo + "&rollcall_id=" + id).status(), "OK");
  EXPECT_EQ(post("getCurrentRollcall", demo + "&course_id=" + c101)["rollcall"]["type"],
            "punctual");

  // A sign-in after the late-after time is late.
  ASSERT_EQ(
      admin("open-rollcall", "course=KAVRO-101&name=%E8%A3%9C%E9%BB%9E&late_after=60").status(),
      "OK");
  std::string second =
      *post("getCurrentRollcall", demo + "&course_id=" + c101)["rollcall"]["id"].text();
  EXPECT_NE(second, id);
  // Moves the opening time 120 seconds into the past. The sign-in that follows therefore comes 120
  // s after opening, more than late_after's 60, and counts as "late".
  server_->service().database().write([&](Connection& c) {
    c.run("UPDATE rollcalls SET opened_epoch = opened_epoch - 120 WHERE id = ?",
          std::stoll(second));
  });
  ASSERT_EQ(post("makeRollcall", demo + "&rollcall_id=" + second).status(), "OK");
  EXPECT_EQ(post("getCurrentRollcall", demo + "&course_id=" + c101)["rollcall"]["type"], "late");

  // Closed: who did not sign in missed it, and can no longer.
  ASSERT_EQ(admin("close-rollcall", "course=KAVRO-101").status(), "OK");
  // lin never signed in, so once the roll call is closed it reads "absent", and signing in is
  // refused.
  EXPECT_EQ(post("getCurrentRollcall", lin + "&course_id=" + c101)["rollcall"]["type"], "absent");
  EXPECT_EQ(post("makeRollcall", lin + "&rollcall_id=" + second).status(), "rollcall is not onair");
  // Closing keeps the state each student had already reached.
  EXPECT_EQ(post("getCurrentRollcall", demo + "&course_id=" + c101)["rollcall"]["type"], "late");

  // No current roll call: JSON null.
  HttpReply none = post("getCurrentRollcall", demo + "&course_id=" + courseId("KAVRO-103"));
  EXPECT_EQ(none.status(), "OK");
  EXPECT_TRUE(none["rollcall"].isNull());

  // The history, newest first; one roll call has no time.
  HttpReply history = post("getRollcallHistory", demo + "&course_id=" + c101);
  std::vector<std::string> names, types;
  int withoutTime = 0;
  // Missing names or types become "?" so they fail the comparisons below instead of throwing.
  for (const Json& r : history["rollcalls"].items()) {
    names.emplace_back(r["name"].textOr("?"));
    types.emplace_back(r["type"].textOr("?"));
    if (r["time"].isNull()) ++withoutTime;
  }
  // (the second roll call was moved two minutes back above, behind the first)
  EXPECT_EQ(names, (std::vector<std::string>{"第四週 點名", "補點", "第三週 點名", "第二週 點名",
                                             "第一週 點名", "第二週 補點名"}));
  // Types line up with the names above: the roll calls that demo signed into late or on time, and
  // one never answered ("nonarrival").
  EXPECT_EQ(types, (std::vector<std::string>{"punctual", "late", "nonarrival", "late", "punctual",
                                             "punctual"}));
  EXPECT_EQ(withoutTime, 1);
}

TEST_F(ServerActivities, FeedbackOncePerRoundWhileTheTeacherListens) {
  std::string demo = session("demo@kavro.test");
  std::string c101 = courseId("KAVRO-101");
  // Every icon's file_url is absolute. The base URL is stripped so the fixture can fetch each
  // picture and expect HTTP 200.
  HttpReply icons = post("getChartlets", demo + "&course_id=" + c101);
  ASSERT_EQ(icons["user_chartlets"].size(), 4u);
  for (const Json& icon : icons["user_chartlets"].items()) {
    EXPECT_TRUE(icon["id"].isNumber());
    EXPECT_TRUE(icon["chartlet_text"].isText());
    std::string url = *icon["file_url"].text();
    EXPECT_EQ(get(url.substr(server_->baseURL().size())).http, 200) << url;
  }
  EXPECT_EQ(icons["teacher_online"].boolean(), true);
  EXPECT_EQ(icons["student_answered"].boolean(), false);

  // Chartlet 3 is one of the course's icons. Sending feedback once flips student_answered to true.
  ASSERT_EQ(post("postFeedback", demo + "&course_id=" + c101 + "&chartlet_id=3").status(), "OK");
  EXPECT_EQ(post("getChartlets", demo + "&course_id=" + c101)["student_answered"].boolean(), true);
  // Id 9 is not among the icons and is refused.
  EXPECT_EQ(post("postFeedback", demo + "&course_id=" + c101 + "&chartlet_id=9").status(),
            "not found");

  // Closing and reopening feedback starts a new round. teacher_online follows the state, and
  // student_answered is reset to false.
  ASSERT_EQ(admin("close-feedback", "course=KAVRO-101").status(), "OK");
  HttpReply closed = post("getChartlets", demo + "&course_id=" + c101);
  EXPECT_EQ(closed["teacher_online"].boolean(), false);
  ASSERT_EQ(admin("open-feedback", "course=KAVRO-101").status(), "OK");
  HttpReply reopened = post("getChartlets", demo + "&course_id=" + c101);
  EXPECT_EQ(reopened["teacher_online"].boolean(), true);
  EXPECT_EQ(reopened["student_answered"].boolean(), false);
}

TEST_F(ServerActivities, ForumListsArticlesRepliesAndAttachments) {
  std::string demo = session("demo@kavro.test");
  std::string c101 = courseId("KAVRO-101");
  // The reply holds the teachers' bulletins, the students' forum articles, and forum_reply, which
  // says whether students may post.
  HttpReply forum = post("getBulletinForumList_v2", demo + "&course_id=" + c101);
  EXPECT_EQ(forum["forum_reply"], "YES");
  const Json& bulletins = forum["bulletins"];
  ASSERT_EQ(bulletins.size(), 3u);
  EXPECT_EQ(bulletins[0]["title"], "作業二公告");  // newest first
  // A bulletin with no title is sent as JSON null.
  EXPECT_TRUE(bulletins[1]["title"].isNull());
  const Json& midterm = bulletins[2];
  EXPECT_EQ(midterm["last_name"], "王");
  EXPECT_EQ(midterm["first_name"], "大明");
  ASSERT_EQ(midterm["uploaded_files"].size(), 2u);
  EXPECT_EQ(midterm["uploaded_files"][0]["origin_file_name"], "課程大綱.txt");
  std::string file = *midterm["uploaded_files"][0]["file_url"].text();
  EXPECT_NE(get(file.substr(server_->baseURL().size())).body.find("課程大綱"), std::string::npos);

  const Json& forums = forum["forums"];
  ASSERT_EQ(forums.size(), 3u);
  std::vector<std::int64_t> counts;
  bool someWithoutPicture = false;
  for (const Json& article : forums.items()) {
    // A missing count becomes -1 so that it fails the comparison instead of throwing.
    counts.push_back(article["count"].int64().value_or(-1));
    EXPECT_TRUE(article["id"].isText());
    if (article["profile_pic"].isNull()) someWithoutPicture = true;
  }
  EXPECT_EQ(counts, (std::vector<std::int64_t>{1, 0, 3}));
  EXPECT_TRUE(someWithoutPicture);

  // A new discussion with characters the form body must carry, and a reply to it.
  std::string title = "R&D + 100% 的問題";
  std::string content = "第一行\n第二行 a=b&c";
  HttpReply posted = post("postForum", demo + "&course_id=" + c101 + "&" +
                                           formatBody("title=%@&content=%@", {title, content}));
  ASSERT_EQ(posted.status(), "OK");
  HttpReply after = post("getBulletinForumList_v2", demo + "&course_id=" + c101);
  // The new article is listed first, and its reply count rises to 1 after the reply below.
  EXPECT_EQ(after["forums"][0]["title"], title);
  EXPECT_EQ(after["forums"][0]["content"], content);
  std::string article = *after["forums"][0]["id"].text();
  // lin's reply also carries a "+", escaped the same way.
  ASSERT_EQ(post("postForumReply", session("lin@kavro.test") + "&bulletin_id=" + article + "&" +
                                       formatBody("content=%@", {"同意 +1"}))
                .status(),
            "OK");
  HttpReply replies = post("getForumReply", demo + "&bulletin_id=" + article);
  ASSERT_EQ(replies["replies"].size(), 1u);
  EXPECT_EQ(replies["replies"][0]["content"], "同意 +1");
  EXPECT_EQ(replies["replies"][0]["first_name"], "怡君");
  EXPECT_TRUE(replies["replies"][0]["profile_icon"].isText());
  EXPECT_EQ(
      post("getBulletinForumList_v2", demo + "&course_id=" + c101)["forums"][0]["count"].int64(),
      1);

  // 專題討論 is closed to students' posts.
  EXPECT_EQ(
      post("getBulletinForumList_v2", demo + "&course_id=" + courseId("KAVRO-102"))["forum_reply"],
      "NO");
}

TEST_F(ServerActivities, GroupsFillUpAndEmptyOut) {
  std::string c104 = courseId("KAVRO-104");
  // The running question of KAVRO-104 is the topic the groups belong to, and idOf returns its id
  // as text.
  std::string topic =
      idOf("SELECT id FROM questions WHERE course_id = ? AND status = 'running'", std::stoll(c104));
  // Lists the groups again on each call, so the same lambda shows the state after each change.
  auto groups = [&] {
    return post("exist_groups", session("demo@kavro.test") + "&question_id=" + topic);
  };
  HttpReply listed = groups();
  ASSERT_EQ(listed["groups"].size(), 2u);
  const Json& full = listed["groups"][0];
  EXPECT_EQ(full["name"], "第一組");
  ASSERT_EQ(full["members"].size(), 4u);
  EXPECT_TRUE(full["members"][0]["id"].isText());
  EXPECT_EQ(full["members"][0]["last_name"], "林");
  std::string fullId = *full["id"].text();
  std::string join =
      "&course_id=" + c104 + "&clicker_question_id=" + topic + "&group_id=" + fullId + "&name=x";
  // The first group has four members and refuses another. Once lin leaves, the same join succeeds.
  EXPECT_EQ(post("join_group", session("demo@kavro.test") + join).status(), "group is full");
  ASSERT_EQ(
      post("leave_group", session("lin@kavro.test") + "&clicker_question_id=" + topic).status(),
      "OK");
  EXPECT_EQ(post("join_group", session("demo@kavro.test") + join).status(), "OK");

  // The last member leaving removes the group.
  std::string open = *listed["groups"][1]["id"].text();
  // classmate4 leaving empties the second group, which is then dropped from the list, leaving only
  // the first group.
  ASSERT_EQ(post("leave_group", session("classmate4@kavro.test") + "&clicker_question_id=" + topic)
                .status(),
            "OK");
  HttpReply left = groups();
  ASSERT_EQ(left["groups"].size(), 1u);
  EXPECT_EQ(left["groups"][0]["id"], fullId);
}

}  // namespace
}  // namespace kavro::server

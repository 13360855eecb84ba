/*
 * Exercises the running server over HTTP through ServerFixture helpers. session supplies the body
 * text for a signed-in demo account, which starts most request bodies. idOf and read query the
 * database directly for ids the seed data created, and post sends a form body to an app endpoint
 * and returns the parsed reply. The tests cover endpoint statuses, routing of every client
 * endpoint, JSON errors for unknown paths and methods, the body size limit, malformed input, and
 * the media and store lookup routes. Cases within a test share one database and run in order.
 */
#include <gtest/gtest.h>

#include "server/Canvas.h"
#include "server/HttpServer.h"
#include "service/Base64.h"
#include "service/Endpoints.h"
#include "service/FormBody.h"
#include "tests/server/ServerFixture.h"

namespace kavro::server {
namespace {

class ServerProtocol : public ServerFixture {};

// The password is sent as its sha1 rather than as typed. The email is not escaped, so test emails
// must contain no "&", "+" or "%".
std::string loginBody(const std::string& email, const std::string& password) {
  return "email=" + email + "&password=" + sha1(password);
}

// Every status each endpoint can answer, sent over HTTP in this order (later cases rely
// on what earlier ones changed: an enrolment, a sign-in to the roll call, a group).
TEST_F(ServerProtocol, EveryEndpointAnswersEachOfItsStatuses) {
  std::string demo = session("demo@kavro.test");
  std::string lin = session("lin@kavro.test");
  std::string late = session("classmate5@kavro.test");
  // A separate account takes the password change so the demo account's password stays as the login
  // cases expect.
  std::string six = session("classmate6@kavro.test");
  std::string pendingId = std::to_string(userId("pending@kavro.test"));
  // The activation code is read from the database so the activate cases can send both a wrong code
  // and the right one.
  std::string pendingCode = read([&](Connection& c) {
    return *c.textValue("SELECT activation_code FROM users WHERE email = 'pending@kavro.test'");
  });
  std::string c101 = courseId("KAVRO-101"), c102 = courseId("KAVRO-102");
  std::string c103 = courseId("KAVRO-103"), c104 = courseId("KAVRO-104");
  std::string c105 = courseId("KAVRO-105");
  // Ids are looked up by course, status, description or title rather than by number, so the cases
  // follow the seed data's content.
  std::string runningSet =
      idOf("SELECT id FROM questions WHERE course_id = ? AND status = 'running'", std::stoll(c101));
  std::string closedQuiz = idOf("SELECT id FROM questions WHERE description = '第二週 小考'");
  std::string draft = idOf("SELECT id FROM questions WHERE description = '第五週 堆疊與佇列'");
  std::string firstItem =
      idOf("SELECT MIN(id) FROM questions WHERE parent_id = ?", std::stoll(runningSet));
  std::string firstOption =
      idOf("SELECT MIN(id) FROM options WHERE question_id = ?", std::stoll(firstItem));
  std::string demoPage =
      idOf("SELECT id FROM questions WHERE target_user_id = ? AND kind = 'peer_page'",
           userId("demo@kavro.test"));
  std::string linPage =
      idOf("SELECT id FROM questions WHERE target_user_id = ? AND kind = 'peer_page'",
           userId("lin@kavro.test"));
  // topic is course 104's running question. fullGroup and openGroup are its two seeded groups, and
  // the first of them is already at capacity.
  std::string topic =
      idOf("SELECT id FROM questions WHERE course_id = ? AND status = 'running'", std::stoll(c104));
  std::string fullGroup =
      idOf("SELECT id FROM groups WHERE question_id = ? AND name = '第一組'", std::stoll(topic));
  std::string openGroup =
      idOf("SELECT id FROM groups WHERE question_id = ? AND name = '第二組'", std::stoll(topic));
  std::string rollcall101 =
      idOf("SELECT id FROM rollcalls WHERE course_id = ? AND is_current = 1", std::stoll(c101));
  std::string rollcall104 =
      idOf("SELECT id FROM rollcalls WHERE course_id = ? AND is_current = 1", std::stoll(c104));
  std::string discussion =
      idOf("SELECT id FROM bulletins WHERE title = '遞迴的終止條件要怎麼寫？'");
  std::string announcement = idOf("SELECT id FROM bulletins WHERE title = '作業二公告'");
  // A valid 8x8 PNG, Base64-encoded and passed through formatBody so any "+" in the encoded text
  // survives the form.
  std::string avatar = formatBody("image=%@", {Base64::encode(Canvas(8, 8, Rgba{}).png())});

  // Each case gives the endpoint, the exact body, and the status text expected in the reply's
  // JSON.
  struct Case {
    std::string endpoint, body, status;
  };
  // Order matters here. Login shows that email lookup ignores case, and that a wrong password wins
  // over the pending state. Activation comes after the pending logins. Repeated enrolments report
  // "Already Enrolled", including by a code given in lower case. demo's new group makes its second
  // create fail, and "late" joins the open group only after the full one refuses. The first
  // roll-call sign-in and the first feedback make their repeats fail, and the second leave_group
  // finds nothing. "(null)" is treated as a missing or unknown id.
  const std::vector<Case> cases = {
      {"login", loginBody("demo@kavro.test", "demo1234"), "OK"},
      {"login", loginBody("DEMO@kavro.test", "demo1234"), "OK"},
      {"login", loginBody("demo@kavro.test", "demo12345"), "Wrong Password"},
      {"login", loginBody("nobody@kavro.test", "demo1234"), "user not exist"},
      {"login", loginBody("pending@kavro.test", "demo1234"), "PENDING user"},
      {"login", loginBody("pending@kavro.test", "nope"), "Wrong Password"},
      {"register", "email=new@kavro.test&password=pw&last_name=新&first_name=同學", "OK"},
      {"register", "email=new@kavro.test&password=pw&last_name=新&first_name=同學",
       "already exist mail"},
      {"register", "email=Demo@Kavro.test&password=pw&last_name=a&first_name=b",
       "already exist mail"},
      {"register", "email=not-an-email&password=pw&last_name=a&first_name=b", "not email format"},
      {"register", "email=a@b.c&password=pw&last_name=a&first_name=b", "not email format"},
      {"register", "email=x@kavro.test&password=pw&last_name=&first_name=b", "missing fields"},
      {"activate", "user_id=" + pendingId + "&code=abc", "wrong code"},
      {"activate", "user_id=99999&code=" + pendingCode, "user not exist"},
      {"activate", "user_id=(null)&code=" + pendingCode, "user not exist"},
      {"activate", "user_id=" + pendingId + "&code=" + pendingCode, "OK"},
      {"forgot_password", "email=demo@kavro.test", "OK"},
      {"forgot_password", "email=nobody@kavro.test", "NOT FOUND"},
      {"user_name", demo, "OK"},
      {"change_user_name", demo + "&last_name=陳&first_name=小安", "OK"},
      {"change_user_name", demo + "&last_name=&first_name=小安", "missing fields"},
      {"change_password", six + "&password=demo1234&new_password=a&new_password_again=b",
       "new password inconsistent"},
      {"change_password", six + "&password=wrong&new_password=a&new_password_again=a",
       "old password wrong"},
      {"change_password", six + "&password=demo1234&new_password=new1&new_password_again=new1",
       "OK"},
      {"changeUserProfileIcon", demo + "&" + avatar + "&image_type=png", "OK"},
      {"changeUserProfileIcon", demo + "&image=bm90IGEgcGljdHVyZQ==&image_type=png",
       "invalid image"},
      {"removeUserProfileIcon", demo, "OK"},
      {"addRegisterGCMKey", demo + "&register_key=abcdef&device=iOS&auto_destroy=NO", "OK"},
      {"deleteRegisterGCMKey", demo + "&register_key=abcdef&device=iOS", "OK"},
      {"courses", demo + "&version=1", "OK"},
      {"courses",
       "user_id=" + std::to_string(userId("demo@kavro.test")) + "&accessToken=0000&version=1",
       "accessToken wrong"},
      {"courses", "user_id=99999&accessToken=" + sha1("99999_QMZRT") + "&version=1",
       "user not exist"},
      {"all_universities", "", "OK"},
      {"all_semesters", "", "OK"},
      {"courses_for_enroll", lin + "&semester_id=2&university_id=1", "OK"},
      {"courses_for_enroll", lin + "&semester_id=(null)&university_id=1", "missing fields"},
      {"enroll_course", lin + "&course_id=" + c103, "OK"},
      {"enroll_course", lin + "&course_id=" + c103, "Already Enrolled"},
      {"enroll_course", lin + "&course_id=99999", "course not exist"},
      {"enroll_course_by_code", lin + "&course_code=kavro-108", "OK"},
      {"enroll_course_by_code", lin + "&course_code=KAVRO-108", "Already Enrolled"},
      {"enroll_course_by_code", lin + "&course_code=NOPE", "course not exist"},
      {"current_clicker", demo + "&course_id=" + c101, "OK"},
      {"current_clicker", demo + "&course_id=" + c103, "No Running Clicker"},
      {"current_clicker", lin + "&course_id=" + c105, "permission denied"},
      {"one_clicker", demo + "&clicker_question_id=" + closedQuiz, "OK"},
      {"one_clicker", demo + "&clicker_question_id=" + draft, "No Running Clicker"},
      {"one_clicker", demo + "&clicker_question_id=99999", "The Question is deleted"},
      {"one_clicker", demo + "&clicker_question_id=" + linPage, "OK"},
      {"one_clicker", demo + "&clicker_question_id=" + demoPage, "permission denied"},
      {"my_evaluation_result", demo + "&clicker_question_id=" + demoPage, "OK"},
      {"my_evaluation_result", demo + "&clicker_question_id=" + linPage, "permission denied"},
      {"my_evaluation_result", demo + "&clicker_question_id=" + runningSet,
       "The Question is deleted"},
      {"create_combo_clicker_result",
       "device=IOS&" + demo + "&types[]=choice&question_ids[]=" + firstItem +
           "&option_ids[]=" + firstOption + "&option_answers[]=NO_ANSWER",
       "OK"},
      {"create_combo_clicker_result", "device=IOS&" + demo + "&types[]=choice", "missing fields"},
      {"create_combo_clicker_result",
       "device=IOS&" + demo +
           "&types[]=choice&question_ids[]=99999&option_ids[]=1&"
           "option_answers[]=NO_ANSWER",
       "The Question is deleted"},
      {"exist_groups", demo + "&question_id=" + topic, "OK"},
      {"create_group", demo + "&course_id=" + c104 + "&clicker_question_id=" + topic + "&name=新組",
       "OK"},
      {"create_group",
       demo + "&course_id=" + c104 + "&clicker_question_id=" + topic + "&name=再一組",
       "already has group"},
      {"join_group",
       lin + "&course_id=" + c104 + "&clicker_question_id=" + topic + "&group_id=" + openGroup +
           "&name=第二組",
       "already has group"},
      {"join_group",
       late + "&course_id=" + c104 + "&clicker_question_id=" + topic + "&group_id=" + fullGroup +
           "&name=第一組",
       "group is full"},
      {"join_group",
       late + "&course_id=" + c104 + "&clicker_question_id=" + topic + "&group_id=" + openGroup +
           "&name=第二組",
       "OK"},
      {"leave_group", demo + "&clicker_question_id=" + topic, "OK"},
      {"leave_group", demo + "&clicker_question_id=" + topic, "not found"},
      {"getCurrentRollcall", demo + "&course_id=" + c101, "OK"},
      {"makeRollcall", demo + "&rollcall_id=" + rollcall101, "OK"},
      {"makeRollcall", demo + "&rollcall_id=" + rollcall101, "rollcall is answered"},
      {"makeRollcall", demo + "&rollcall_id=" + rollcall104, "rollcall is not onair"},
      {"makeRollcall", demo + "&rollcall_id=99999", "rollcall is not existed"},
      {"getChartlets", demo + "&course_id=" + c101, "OK"},
      {"postFeedback", demo + "&course_id=" + c101 + "&chartlet_id=1", "OK"},
      {"postFeedback", demo + "&course_id=" + c101 + "&chartlet_id=2", "already sent"},
      {"postFeedback", demo + "&course_id=" + c102 + "&chartlet_id=1", "teacher offline"},
      {"clicker_history", demo + "&course_id=" + c101, "OK"},
      {"getRollcallHistory", demo + "&course_id=" + c101, "OK"},
      {"getBulletinForumList_v2", demo + "&course_id=" + c101, "OK"},
      {"getForumReply", demo + "&bulletin_id=" + discussion, "OK"},
      {"postForum", demo + "&course_id=" + c101 + "&title=問題&content=內容", "OK"},
      {"postForum", demo + "&course_id=" + c102 + "&title=問題&content=內容", "not allowed"},
      {"postForum", demo + "&course_id=" + c101 + "&title=&content=內容", "missing fields"},
      {"postForumReply", demo + "&bulletin_id=" + discussion + "&content=謝謝", "OK"},
      {"postForumReply", demo + "&bulletin_id=" + announcement + "&content=謝謝", "not allowed"},
  };
  // Endpoint outcomes, refusals included, come back as HTTP 200 with the outcome in the JSON
  // status. The reply body is printed when the status differs.
  for (const Case& c : cases) {
    HttpReply reply = post(c.endpoint, c.body);
    EXPECT_EQ(reply.http, 200) << c.endpoint << " " << c.body;
    EXPECT_EQ(reply.status(), c.status) << c.endpoint << " " << c.body << "\n" << reply.body;
  }

  // The deleted state, made by the teacher.
  ASSERT_EQ(admin("delete-clicker", "clicker=" + closedQuiz).status(), "OK");
  // After the admin command deletes the closed quiz, one_clicker reports the same status that the
  // unknown id 99999 gave.
  EXPECT_EQ(post("one_clicker", demo + "&clicker_question_id=" + closedQuiz).status(),
            "The Question is deleted");
}

// An empty body to each endpoint the client knows must reach a handler rather than a 404, and must
// get a text status even though every field is missing.
TEST_F(ServerProtocol, EveryEndpointOfTheClientIsServed) {
  for (const Endpoint& endpoint : endpoints::kAll) {
    HttpReply reply = post(endpoint.name, "");
    EXPECT_NE(reply.http, 404) << endpoint.name;
    EXPECT_TRUE(reply.json["status"].isText()) << endpoint.name << ": " << reply.body;
  }
}

// Routing failures also answer in JSON. Unknown POST paths get 404, a GET to a known endpoint gets
// 405, and a GET to an unknown endpoint name gets 404 "unknown endpoint". GETs outside the app
// prefix are looked up as media, so missing files, an escape out of the directory, and "/" get
// "not found".
TEST_F(ServerProtocol, UnknownPathsAndMethodsGetAJsonStatus) {
  struct Case {
    std::string method, path;
    int http;
    std::string status;
  } cases[] = {
      {"POST", "/index.php/app/no_such_endpoint", 404, "unknown endpoint"},
      {"POST", "/index.php/app/", 404, "unknown endpoint"},
      {"POST", "/somewhere/else", 404, "unknown endpoint"},
      {"GET", "/index.php/app/login", 405, "method not allowed"},
      {"GET", "/index.php/app/nothing", 404, "unknown endpoint"},
      {"GET", "/public/app/missing.png", 404, "not found"},
      {"GET", "/public/../kavro.db", 404, "not found"},
      {"GET", "/", 404, "not found"},
  };
  for (const Case& c : cases) {
    // POSTs go through the raw client with a full path, because these paths are not endpoint
    // names.
    HttpReply reply =
        c.method == "GET"
            ? get(c.path)
            : toReply(client().Post(c.path.c_str(), "a=1", "application/x-www-form-urlencoded"));
    EXPECT_EQ(reply.http, c.http) << c.method << " " << c.path;
    EXPECT_EQ(reply.status(), c.status) << c.method << " " << c.path << ": " << reply.body;
  }
}

TEST_F(ServerProtocol, BodiesOverTenMegabytesAreRefusedWith413) {
  // "email=" plus kMaxBodyBytes letters exceeds the limit by six bytes.
  std::string body = "email=" + std::string(HttpServer::kMaxBodyBytes, 'a');
  HttpReply tooLarge = post("login", body);
  EXPECT_EQ(tooLarge.http, 413);
  EXPECT_EQ(tooLarge.status(), "request too large");
  // Just under the limit is read and answered.
  body.resize(HttpServer::kMaxBodyBytes - 1);
  EXPECT_EQ(post("login", body).status(), "user not exist");
  // A large avatar upload is not cut off at the HTTP library's own small form limit.
  std::string picture = Canvas(300, 300, Rgba{10, 200, 30, 255}).png() + std::string(60000, 'x');
  HttpReply upload =
      post("changeUserProfileIcon", session("demo@kavro.test") + "&" +
                                        formatBody("image=%@", {Base64::encode(picture)}) +
                                        "&image_type=png");
  EXPECT_EQ(upload.status(), "OK") << upload.body;
}

// Each malformed body must still get the normal JSON status. The cases cover bytes that are not
// UTF-8 or contain NUL, array syntax on plain fields, ids that are not positive 32-bit decimals,
// answer arrays of unequal length, broken Base64 escapes, and overlong text.
TEST_F(ServerProtocol, MalformedBodiesGetAStatusAndTheServiceCarriesOn) {
  std::string demo = session("demo@kavro.test");
  std::string set = idOf("SELECT id FROM questions WHERE status = 'running' AND kind = 'set'");
  std::string item = idOf("SELECT MIN(id) FROM questions WHERE parent_id = ?", std::stoll(set));
  struct Case {
    std::string endpoint, body, status;
  } cases[] = {
      {"login", std::string("\xff\xfe\x00\x01garbage", 11), "user not exist"},
      {"login", "%%%%%%&&&&====", "user not exist"},
      {"courses", "user_id[]=1002&accessToken[]=x", "user not exist"},
      {"courses", "user_id=1002%00&accessToken=x", "user not exist"},
      {"courses", "user_id=-1&accessToken=x", "user not exist"},
      {"courses", "user_id=18446744073709551617&accessToken=x", "user not exist"},
      {"current_clicker", demo + "&course_id=1e9", "missing fields"},
      {"create_combo_clicker_result", demo, "missing fields"},
      {"create_combo_clicker_result",
       demo + "&types[]=choice&types[]=essay&question_ids[]=" + item + "&option_ids[]=1",
       "missing fields"},
      {"create_combo_clicker_result",
       demo + "&types[]=choice&question_ids[]=abc&option_ids[]=1&option_answers[]=NO_ANSWER",
       "missing fields"},
      {"changeUserProfileIcon", demo + "&image=%%%%&image_type=png", "invalid image"},
      {"postForum",
       demo + "&course_id=" + courseId("KAVRO-101") + "&title=t&content=" + std::string(30000, 'x'),
       "too long"},
  };
  for (const Case& c : cases) {
    HttpReply reply = post(c.endpoint, c.body);
    EXPECT_EQ(reply.status(), c.status) << c.endpoint << " " << c.body.substr(0, 80);
  }
  // Thousands of fields, and an answer array of absurd length.
  std::string many;
  // Twenty thousand extra fields are ignored, and login still reports an unknown user.
  for (int i = 0; i < 20000; ++i) many += "&f" + std::to_string(i) + "=" + std::to_string(i);
  EXPECT_EQ(post("login", "email=x" + many).status(), "user not exist");
  std::string answers = demo;
  // A thousand repeated items give "too long" even without option_answers, so the length check
  // comes before the completeness check seen above.
  for (int i = 0; i < 1000; ++i) {
    answers += "&types[]=choice&question_ids[]=" + item + "&option_ids[]=1";
  }
  EXPECT_EQ(post("create_combo_clicker_result", answers).status(), "too long");
  // A normal request afterwards shows the server is still answering.
  EXPECT_EQ(post("courses", demo + "&version=1").status(), "OK");
}

// Media files are served with their own content types. The store lookup returns one result for the
// app's bundle id and an empty list for the other id tried.
TEST_F(ServerProtocol, ServesPicturesSoundsAndTheStoreLookup) {
  HttpReply avatar = get("/public/app/default.png");
  EXPECT_EQ(avatar.http, 200);
  EXPECT_EQ(avatar.body.substr(0, 8), "\x89PNG\r\n\x1a\n");
  auto sound = client().Get("/public/media/tone.wav");
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->status, 200);
  EXPECT_EQ(sound->get_header_value("Content-Type"), "audio/wav");
  EXPECT_EQ(sound->body.substr(0, 4), "RIFF");

  HttpReply store = get("/tw/lookup?bundleId=tw.kavro.student");
  EXPECT_EQ(store["resultCount"].int64(), 1);
  EXPECT_EQ(store["results"][0]["version"], "1.0");
  HttpReply other = get("/tw/lookup?bundleId=com.example.other");
  EXPECT_EQ(other["resultCount"].int64(), 0);
  EXPECT_EQ(other["results"].size(), 0u);

  // URLs in replies carry the host the request named.
  httplib::Client named("127.0.0.1", server_->port());
  httplib::Headers headers = {{"Host", "classroom.local:8443"}};
  auto login = named.Post("/index.php/app/login", headers,
                          "email=demo@kavro.test&password=" + sha1("demo1234"),
                          "application/x-www-form-urlencoded");
  ASSERT_TRUE(login);
  EXPECT_EQ(JSONValue(login->body)["user_icon"],
            "http://classroom.local:8443/public/people/person-1.png");
}

}  // namespace
}  // namespace kavro::server

/*
 * Starts real EmbeddedServer instances in temporary directories and talks to them over loopback
 * HTTP through httplib. The tests check port choice, persistence across restarts, separation of
 * client and admin paths, and the AdminClient command line. postTo leaves the reply's http at 0
 * when no connection is made, which the tests use to show that nothing listens.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "server/AdminClient.h"
#include "server/DemoData.h"
#include "tests/server/ServerFixture.h"

namespace kavro::server {
namespace {

// On a failed request result is empty and the blank reply is returned. Otherwise the status code
// and raw body are copied and the body is parsed as JSON.
HttpReply postTo(int port, const std::string& path, const std::string& body) {
  httplib::Client client("127.0.0.1", port);
  auto result = client.Post(path.c_str(), body, "application/x-www-form-urlencoded");
  HttpReply reply;
  if (!result) return reply;
  reply.http = result->status;
  reply.body = result->body;
  reply.json = JSONValue(result->body);
  return reply;
}

// Credentials for user 1002, which the seeded data serves as the demo account; the token follows
// the same sha1 of id plus salt rule.
std::string demoSession() {
  return "user_id=1002&accessToken=" + sha1("1002_QMZRT");
}

TEST(ServerEmbedded, StartsOnFreePortsAndKeepsItsDataAcrossRestarts) {
  Log::setQuiet(true);
  TemporaryDirectory directory;
  std::string error;
  auto first = EmbeddedServer::start(directory.path(), error);
  ASSERT_TRUE(first) << error;
  EXPECT_GT(first->port(), 0);
  EXPECT_GT(first->adminPort(), 0);
  EXPECT_NE(first->port(), first->adminPort());
  EXPECT_EQ(first->baseURL(), "http://127.0.0.1:" + std::to_string(first->port()));
  ASSERT_EQ(postTo(first->port(), "/index.php/app/change_user_name",
                   demoSession() + "&last_name=Chen&first_name=Kept")
                .json["status"],
            "OK");
  // A second service on its own directory is independent of the first.
  TemporaryDirectory otherDirectory;
  auto other = EmbeddedServer::start(otherDirectory.path(), error);
  ASSERT_TRUE(other) << error;
  EXPECT_NE(other->port(), first->port());
  EXPECT_EQ(postTo(other->port(), "/index.php/app/user_name", demoSession()).json["first_name"],
            "小安");
  // The second server is destroyed before the first is stopped, so both directories stay
  // independent throughout.
  other.reset();

  int port = first->port();
  first->stop();
  first->stop();  // stopping twice is harmless
  EXPECT_EQ(postTo(port, "/index.php/app/user_name", demoSession()).http, 0);  // nobody listens
  first.reset();

  // Restarting on the same directory keeps the changed name, so the data persisted and was not
  // seeded again. The server also rebinds the port it used before.
  auto again = EmbeddedServer::start(directory.path(), error);
  ASSERT_TRUE(again) << error;
  HttpReply name = postTo(again->port(), "/index.php/app/user_name", demoSession());
  EXPECT_EQ(name.json["first_name"], "Kept");  // not seeded a second time
  // Back on the port it had, so that a signed-in client finds it at the same address.
  EXPECT_EQ(again->port(), port);
}

TEST(ServerEmbedded, ARememberedPortThatIsTakenIsNeitherSharedNorFatal) {
  Log::setQuiet(true);
  TemporaryDirectory directory;
  std::string error;
  int remembered = 0;
  {
    auto first = EmbeddedServer::start(directory.path(), error);
    ASSERT_TRUE(first) << error;
    remembered = first->port();
  }
  // Someone else listens there now; the service must not bind beside it.
  TemporaryDirectory otherDirectory;
  // The squatter binds the remembered port before the restart, so the service has to notice the
  // port is taken.
  httplib::Server squatter;
  squatter.Get("/who", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("squatter", "text/plain");
  });
  ASSERT_TRUE(squatter.bind_to_port("127.0.0.1", remembered));
  std::thread serving([&] { squatter.listen_after_bind(); });
  // stop() before the listening loop has begun would leave that loop running for good.
  while (!squatter.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  auto second = EmbeddedServer::start(directory.path(), error);
  ASSERT_TRUE(second) << error;
  // The service falls back to a different port and still answers requests there.
  EXPECT_NE(second->port(), remembered);
  EXPECT_EQ(postTo(second->port(), "/index.php/app/user_name", demoSession()).json["status"], "OK");
  // The squatter is stopped and its thread joined so the test does not leave a listener behind.
  squatter.stop();
  serving.join();
}

TEST(ServerEmbedded, ClientAndAdminListenersServeOnlyTheirOwnPaths) {
  Log::setQuiet(true);
  TemporaryDirectory directory;
  std::string error;
  auto server = EmbeddedServer::start(directory.path(), error);
  ASSERT_TRUE(server) << error;
  // Each listener returns 404 for the other's paths. The admin status lists all nine seeded
  // courses.
  EXPECT_EQ(postTo(server->port(), "/admin/status", "").http, 404);
  EXPECT_EQ(postTo(server->adminPort(), "/index.php/app/user_name", demoSession()).http, 404);
  HttpReply status = postTo(server->adminPort(), "/admin/status", "");
  EXPECT_EQ(status.json["status"], "OK");
  EXPECT_EQ(status.json["courses"].size(), 9u);
}

TEST(ServerEmbedded, AdminCommandLineDrivesTheTeacherActions) {
  Log::setQuiet(true);
  TemporaryDirectory directory;
  std::string error;
  auto server = EmbeddedServer::start(directory.path(), error);
  ASSERT_TRUE(server) << error;
  std::string port = std::to_string(server->adminPort());
  // run prepends the admin port to the arguments and returns the exit code, optionally capturing
  // stdout followed by stderr. The checks below expect 0 on success, 1 for an unknown course, and
  // 2 for usage errors.
  auto run = [&](std::vector<std::string> args, std::string* output = nullptr) {
    std::ostringstream out, err;
    args.insert(args.begin(), {"--port", port});
    int code = AdminClient::run(args, out, err);
    if (output) *output = out.str() + err.str();
    return code;
  };
  EXPECT_EQ(
      postTo(server->port(), "/index.php/app/current_clicker", demoSession() + "&course_id=103")
          .json["status"],
      "No Running Clicker");
  std::string output;
  EXPECT_EQ(run({"start-clicker", "KAVRO-103"}, &output), 0) << output;
  EXPECT_EQ(
      postTo(server->port(), "/index.php/app/current_clicker", demoSession() + "&course_id=103")
          .json["clicker"]["question"]["description"],
      "第五週 堆疊與佇列");
  // The announcement title and body contain "&", "+" and "%"; they must reach the forum unchanged.
  EXPECT_EQ(run({"announce", "KAVRO-103", "考試 & 作業", "下週 + 期中考 100%"}), 0);
  HttpReply forum = postTo(server->port(), "/index.php/app/getBulletinForumList_v2",
                           demoSession() + "&course_id=103");
  EXPECT_EQ(forum.json["bulletins"][0]["title"], "考試 & 作業");
  EXPECT_EQ(forum.json["bulletins"][0]["content"], "下週 + 期中考 100%");

  EXPECT_EQ(run({"codes"}, &output), 0);
  EXPECT_NE(output.find("pending@kavro.test"), std::string::npos);
  EXPECT_EQ(run({"stop-clicker", "NO-SUCH-COURSE"}, &output), 1);
  EXPECT_NE(output.find("no course NO-SUCH-COURSE"), std::string::npos);
  EXPECT_EQ(run({"grade", "demo@kavro.test"}), 2);  // missing arguments
  EXPECT_EQ(run({"fly"}), 2);
  std::ostringstream out, err;
  EXPECT_EQ(AdminClient::run({"status"}, out, err), 2);  // no port

  // reset-demo brings the classroom back.
  EXPECT_EQ(run({"reset-demo"}), 0);
  // reset-demo must undo the clicker started above, so course 103 again has none running.
  EXPECT_EQ(
      postTo(server->port(), "/index.php/app/current_clicker", demoSession() + "&course_id=103")
          .json["status"],
      "No Running Clicker");
}

TEST(ServerEmbedded, FormEscapingOfTheAdminClient) {
  // Spaces and reserved characters become uppercase %XX codes. The one non-ASCII character becomes
  // its three UTF-8 bytes, each escaped.
  EXPECT_EQ(formEscape("a b&c+d=%/期"), "a%20b%26c%2Bd%3D%25%2F%E6%9C%9F");
}

}  // namespace
}  // namespace kavro::server

#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "server/ClassroomService.h"
#include "server/EmbeddedServer.h"
#include "server/Log.h"
#include "server/Secrets.h"
#include "service/JsonCodec.h"
#include "service/Sha1.h"

namespace kavro {

// Failure messages show values as JSON.
inline void PrintTo(const Json& value, std::ostream* out) {
  if (value.isAbsent()) {
    *out << "(absent)";
  } else {
    *out << JSONFragment(value).value_or("(not writable)");
  }
}

}  // namespace kavro

namespace kavro::server {

// A scratch directory that is removed with the object.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kavro-server-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TemporaryDirectory() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A reply as the client sees it: the HTTP status, the body, and the body parsed as JSON.
struct HttpReply {
  int http = 0;
  std::string body;
  Json json;
  const Json& operator[](const char* key) const { return json[key]; }
  std::string status() const { return std::string(json["status"].textOr("(no status)")); }
};

// The demo service on loopback in a fresh data directory, and a real HTTP client.
class ServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setQuiet(true);
    ASSERT_FALSE(directory_.path().empty());
    std::string error;
    server_ = EmbeddedServer::start(directory_.path(), error);
    ASSERT_TRUE(server_) << error;
  }
  void TearDown() override { server_.reset(); }

  httplib::Client client() const {
    httplib::Client c("127.0.0.1", server_->port());
    c.set_read_timeout(30);
    return c;
  }

  static HttpReply toReply(const httplib::Result& result) {
    HttpReply reply;
    if (!result) return reply;
    reply.http = result->status;
    reply.body = result->body;
    reply.json = JSONValue(result->body);
    return reply;
  }

  // POST /index.php/app/<endpoint> with a form body written as the client writes it.
  HttpReply post(std::string_view endpoint, const std::string& body) const {
    return toReply(client().Post(("/index.php/app/" + std::string(endpoint)).c_str(), body,
                                 "application/x-www-form-urlencoded"));
  }
  HttpReply get(const std::string& path) const { return toReply(client().Get(path.c_str())); }

  // A command of the admin interface.
  HttpReply admin(std::string_view command, const std::string& body = "") const {
    httplib::Client c("127.0.0.1", server_->adminPort());
    return toReply(c.Post(("/admin/" + std::string(command)).c_str(), body,
                          "application/x-www-form-urlencoded"));
  }

  template <typename Work>
  auto read(Work&& work) {
    return server_->service().database().read(std::forward<Work>(work));
  }

  // The first column of the first row of a query, as a decimal text ("0" for none).
  template <typename... Args>
  std::string idOf(std::string_view sql, const Args&... args) {
    return std::to_string(
        read([&](Connection& c) { return c.integerValue(sql, args...).value_or(0); }));
  }

  std::int64_t userId(std::string_view email) {
    return read([&](Connection& c) {
      return c.integerValue("SELECT id FROM users WHERE email = ?", email).value_or(0);
    });
  }
  std::string courseId(std::string_view code) {
    return std::to_string(read([&](Connection& c) {
      return c.integerValue("SELECT id FROM courses WHERE code = ?", code).value_or(0);
    }));
  }

  // "user_id=...&accessToken=..." of an account, with the token the client forms.
  std::string session(std::string_view email) {
    std::int64_t id = userId(email);
    return "user_id=" + std::to_string(id) + "&accessToken=" + sha1(std::to_string(id) + "_QMZRT");
  }

  TemporaryDirectory directory_;
  std::unique_ptr<EmbeddedServer> server_;
};

}  // namespace kavro::server

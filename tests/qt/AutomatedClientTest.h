#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "qt/QtTestApplication.h"
#include "service/JsonCodec.h"

namespace kavro::test {

// The client driven through its automation interface, as an end-to-end test does: a real
// `kavro --automation` process under the offscreen platform on a data directory of its
// own, one command per line in, one JSON object per line out. Without --server the
// client starts the demo service in-process on that directory.
class AutomatedClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qtApplication();
    ASSERT_TRUE(data.isValid());
  }
  void TearDown() override {
    if (client.state() != QProcess::NotRunning) {
      client.kill();
      client.waitForFinished(5000);
    }
  }

  // Starts the client with `--automation --data-dir DATA` and `extra`.
  void launch(const QStringList& extra = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    client.setProcessEnvironment(environment);
    client.start(KAVRO_CLIENT, QStringList{"--automation", "--data-dir", data.path()} + extra);
    ASSERT_TRUE(client.waitForStarted(10000));
  }
  // Asks the client to quit, and makes sure it has.
  void stop() {
    if (client.state() == QProcess::NotRunning) return;
    client.write("quit\n");
    if (!ended()) {
      client.kill();
      client.waitForFinished(5000);
    }
  }

  // Whether the client has ended, waiting up to ten seconds. (QProcess::waitForFinished
  // alone says false when the end was already seen while reading the last answer.)
  bool ended() { return client.state() == QProcess::NotRunning || client.waitForFinished(10000); }

  // Sends one command and reads its one answer (absent when none comes).
  Json send(const std::string& command) {
    client.write((command + "\n").c_str());
    client.waitForBytesWritten(5000);
    while (!client.canReadLine()) {
      if (!client.waitForReadyRead(30000)) return Json();
    }
    return JSONValue(client.readLine().toStdString());
  }
  // Sends a command that must succeed.
  void ok(const std::string& command) {
    Json answer = send(command);
    EXPECT_EQ(answer["ok"].boolean(), true) << command << ": " << answer["error"].textOr("");
  }
  // Signs in as the demo student and opens `course` on the course list, waiting until
  // the course's page shows `shown`.
  void openDemoCourse(const std::string& course, const std::string& shown) {
    ok("type accountTextField demo@kavro.test");
    ok("type passwordTextField demo1234");
    ok("tap sendButton");
    ok("waitfor " + course + " 20000");
    ok("tap " + course);
    ok("waitfor " + shown + " 20000");
  }

  // The rows of a query on the embedded service's database, as texts ("" for NULL).
  std::vector<std::vector<std::string>> serviceQuery(const std::string& sql) {
    std::string path = data.filePath("service/kavro.db").toStdString();
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << path;
      sqlite3_close(db);
      return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db);
    } else {
      while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
          const unsigned char* text = sqlite3_column_text(statement, i);
          row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(std::move(row));
      }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
  }

  QTemporaryDir data;
  QProcess client;
};

}  // namespace kavro::test

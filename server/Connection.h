#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/Statement.h"

namespace kavro::server {

// One SQLite connection with a cache of prepared statements. A connection is used by one
// thread at a time; the Database hands connections out accordingly.
class Connection {
 public:
  // Opens (creating when needed) the file, with a busy time-out so that a second process
  // on the same file waits instead of failing, and with foreign keys enforced.
  static std::unique_ptr<Connection> open(const std::string& path, std::string& error);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // One statement, prepared once per connection and then reused.
  Statement query(std::string_view sql);
  // Any number of statements that return no rows (schema, pragmas, transactions).
  void execute(std::string_view sql);

  // The first column of the first row, when there is a row and it is not null.
  template <typename... Args>
  std::optional<std::int64_t> integerValue(std::string_view sql, const Args&... args) {
    Statement statement = query(sql);
    statement.with(args...);
    if (!statement.step() || statement.isNull(0)) return std::nullopt;
    return statement.integer(0);
  }
  template <typename... Args>
  std::optional<std::string> textValue(std::string_view sql, const Args&... args) {
    Statement statement = query(sql);
    statement.with(args...);
    if (!statement.step() || statement.isNull(0)) return std::nullopt;
    return statement.text(0);
  }
  template <typename... Args>
  void run(std::string_view sql, const Args&... args) {
    Statement statement = query(sql);
    statement.with(args...);
    statement.run();
  }

  std::int64_t lastInsertId() const;
  int changes() const;
  sqlite3* handle() const { return db_; }

 private:
  friend class Statement;
  explicit Connection(sqlite3* db) : db_(db) {}
  void giveBack(std::string sql, sqlite3_stmt* stmt);

  sqlite3* db_;
  std::unordered_map<std::string, std::vector<sqlite3_stmt*>> cache_;
};

}  // namespace kavro::server

#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace kavro::server {

class Connection;

// A failure of the database (a statement that does not prepare, a constraint that does
// not hold, a disk that is full). The router turns it into a JSON status; it never
// reaches the HTTP library.
class DatabaseError : public std::runtime_error {
 public:
  explicit DatabaseError(const std::string& message, int code = 0)
      : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// One prepared statement borrowed from its connection's cache. Parameters are numbered
// from 1 and columns from 0, as in SQLite. When the statement dies it is reset, its
// parameters are cleared and it goes back to the cache for the next query with the same
// text.
class Statement {
 public:
  Statement(Statement&& other) noexcept
      : connection_(std::exchange(other.connection_, nullptr)),
        stmt_(std::exchange(other.stmt_, nullptr)),
        sql_(std::move(other.sql_)) {}
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  ~Statement();

  template <std::integral T>
  requires(!std::same_as<T, bool>) Statement& bind(int index, T value) {
    return bindInteger(index, static_cast<std::int64_t>(value));
  }
  Statement& bind(int index, double value);
  Statement& bind(int index, std::string_view value);
  Statement& bind(int index, const std::string& value) {
    return bind(index, std::string_view(value));
  }
  Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, std::nullptr_t);
  template <typename T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, nullptr);
  }
  // Binds the arguments to parameters 1, 2, 3 ... in order.
  template <typename... Args>
  Statement& with(const Args&... args) {
    int index = 1;
    (bind(index++, args), ...);
    return *this;
  }

  // Moves to the next row: true while there is one.
  bool step();
  // Runs a statement that returns no rows (or ignores them).
  void run();

  std::int64_t integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  bool isNull(int column) const;
  std::optional<std::int64_t> optionalInteger(int column) const;
  std::optional<std::string> optionalText(int column) const;

 private:
  friend class Connection;
  Statement(Connection* connection, sqlite3_stmt* stmt, std::string sql)
      : connection_(connection), stmt_(stmt), sql_(std::move(sql)) {}
  Statement& bindInteger(int index, std::int64_t value);
  [[noreturn]] void fail(int code) const;

  Connection* connection_;
  sqlite3_stmt* stmt_;
  std::string sql_;
};

}  // namespace kavro::server

#include "server/Connection.h"

#include <sqlite3.h>

namespace kavro::server {

namespace {

constexpr int kBusyTimeoutMilliseconds = 10000;
// Statements kept per text; more than this many open at once are finalized when done.
constexpr std::size_t kCachedPerText = 4;

}  // namespace

std::unique_ptr<Connection> Connection::open(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  // NOMUTEX switches off SQLite's own locking on this handle, so only one thread may use the
  // connection at a time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A null handle after a failed open means SQLite could not allocate one. Otherwise the handle
    // still has to be closed, and sqlite3_close(nullptr) does nothing.
    error = "cannot open database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
  std::unique_ptr<Connection> connection(new Connection(db));
  try {
    connection->execute("PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL;");
  } catch (const DatabaseError& e) {
    error = e.what();
    // Returning here destroys the unique_ptr, and with it the Connection, which closes the handle.
    return nullptr;
  }
  return connection;
}

Connection::~Connection() {
  for (auto& [sql, statements] : cache_) {
    for (sqlite3_stmt* stmt : statements) sqlite3_finalize(stmt);
  }
  sqlite3_close(db_);
}

Statement Connection::query(std::string_view sql) {
  std::string key(sql);
  auto it = cache_.find(key);
  // Takes the most recently returned handle for the exact same text. Texts that differ only in
  // spacing are separate cache entries.
  if (it != cache_.end() && !it->second.empty()) {
    sqlite3_stmt* stmt = it->second.back();
    it->second.pop_back();
    return Statement(this, stmt, std::move(key));
  }
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(db_, key.data(), static_cast<int>(key.size()),
                              SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    throw DatabaseError(std::string(sqlite3_errmsg(db_)) + " (in: " + key + ")", rc);
  }
  // Preparing SQL that is empty or only a comment succeeds but yields no statement.
  if (!stmt) throw DatabaseError("empty statement: " + key);
  return Statement(this, stmt, std::move(key));
}

void Connection::giveBack(std::string sql, sqlite3_stmt* stmt) {
  // operator[] creates an empty free list the first time a given text comes back.
  auto& free = cache_[std::move(sql)];
  if (free.size() < kCachedPerText) {
    free.push_back(stmt);
  } else {
    sqlite3_finalize(stmt);
  }
}

void Connection::execute(std::string_view sql) {
  std::string text(sql);
  char* message = nullptr;
  // sqlite3_exec runs every semicolon-separated statement in turn. The error message is copied
  // before it is freed.
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string what = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw DatabaseError(what, rc);
  }
}

std::int64_t Connection::lastInsertId() const {
  return sqlite3_last_insert_rowid(db_);
}

int Connection::changes() const {
  return sqlite3_changes(db_);
}

}  // namespace kavro::server

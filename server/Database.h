#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "server/Connection.h"

namespace kavro::server {

// The service's store: one SQLite file in WAL mode.
//
// Writes are serialised: there is one writer connection, and write() holds it for the
// whole of one IMMEDIATE transaction, so a handler that reads, decides and writes (join a
// group unless it is full, store an answer unless changes are forbidden) does so
// atomically, and concurrent requests queue in the process instead of retrying on
// SQLITE_BUSY. Reads run on a pool of reader connections, each inside a transaction of
// its own, so they see one consistent snapshot and never wait for the writer.
class Database {
 public:
  // Opens (creating when needed) the file and brings its schema to the current version
  // (see Schema). Nothing, with the reason in `error`, when that fails.
  static std::unique_ptr<Database> open(const std::string& path, std::string& error);
  ~Database();

  // Runs `work(Connection&)` in a read transaction and returns what it returns.
  template <typename Work>
  auto read(Work&& work) {
    Lease lease(*this);
    return inTransaction(*lease.connection, "BEGIN", std::forward<Work>(work));
  }

  // Runs `work(Connection&)` in a write transaction: committed when it returns, rolled
  // back when it throws (the exception goes on to the caller).
  template <typename Work>
  auto write(Work&& work) {
    std::lock_guard lock(writerMutex_);
    return inTransaction(*writer_, "BEGIN IMMEDIATE", std::forward<Work>(work));
  }

  const std::string& path() const { return path_; }

 private:
  Database() = default;

  // A reader connection taken from the pool for the life of one read().
  struct Lease {
    explicit Lease(Database& database);
    ~Lease();
    Database& database;
    std::unique_ptr<Connection> connection;
  };

  template <typename Work>
  static auto inTransaction(Connection& connection, const char* begin, Work&& work) {
    connection.execute(begin);
    try {
      if constexpr (std::is_void_v<decltype(work(connection))>) {
        work(connection);
        connection.execute("COMMIT");
      } else {
        auto result = work(connection);
        connection.execute("COMMIT");
        return result;
      }
    } catch (...) {
      try {
        connection.execute("ROLLBACK");
      } catch (...) {
        // The transaction is already gone (SQLite rolls back by itself on some errors).
      }
      throw;
    }
  }

  std::string path_;
  std::mutex writerMutex_;
  std::unique_ptr<Connection> writer_;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<Connection>> idleReaders_;
};

}  // namespace kavro::server

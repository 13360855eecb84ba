/*
 * Opens the single writer connection, switches the file to WAL and migrates the schema before any
 * reader exists. Lease moves reader connections between the idle pool and one read at a time. The
 * pool lock is held only while a connection is taken or returned. A new reader is opened outside
 * the lock when the pool is empty.
 */
#include "server/Database.h"

#include "server/Schema.h"

namespace kavro::server {

namespace {

// Reader connections kept open between requests; more are opened under load and closed
// again when they come back to a full pool.
constexpr std::size_t kIdleReaders = 16;

}  // namespace

std::unique_ptr<Database> Database::open(const std::string& path, std::string& error) {
  std::unique_ptr<Database> database(new Database());
  database->path_ = path;
  database->writer_ = Connection::open(path, error);
  if (!database->writer_) return nullptr;
  try {
    // WAL mode is stored in the file itself, so reader connections opened later also use it.
    database->writer_->execute("PRAGMA journal_mode = WAL;");
    Schema::migrate(*database->writer_);
  } catch (const DatabaseError& e) {
    error = "cannot prepare database " + path + ": " + e.what();
    return nullptr;
  }
  return database;
}

Database::~Database() = default;

Database::Lease::Lease(Database& owner) : database(owner) {
  {
    std::lock_guard lock(database.readersMutex_);
    if (!database.idleReaders_.empty()) {
      connection = std::move(database.idleReaders_.back());
      database.idleReaders_.pop_back();
      return;
    }
  }
  std::string error;
  connection = Connection::open(database.path_, error);
  // A reader that cannot be opened makes the Lease constructor throw, so read() never runs its
  // work.
  if (!connection) throw DatabaseError(error);
}

Database::Lease::~Lease() {
  std::lock_guard lock(database.readersMutex_);
  // When the pool is already full, the connection is not stored, and the member unique_ptr closes
  // it as the Lease ends.
  if (database.idleReaders_.size() < kIdleReaders) {
    database.idleReaders_.push_back(std::move(connection));
  }
}

}  // namespace kavro::server

/*
 * Wraps one borrowed SQLite statement: binds parameters, steps through rows, reads columns and
 * hands the statement back to its Connection when it dies. Every SQLite failure code becomes a
 * DatabaseError that carries SQLite's message and the SQL text.
 */
#include "server/Statement.h"

#include <sqlite3.h>

#include "server/Connection.h"

namespace kavro::server {

// A moved-from Statement holds null and gives nothing back. Resetting and clearing bindings first
// means the next borrower of this SQL starts before the first row with every parameter NULL. sql_
// is moved out, since this object is going away.
Statement::~Statement() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  connection_->giveBack(std::move(sql_), stmt_);
}

void Statement::fail(int code) const {
  sqlite3* db = sqlite3_db_handle(stmt_);
  throw DatabaseError(std::string(sqlite3_errmsg(db)) + " (in: " + sql_ + ")", code);
}

Statement& Statement::bindInteger(int index, std::int64_t value) {
  int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) fail(rc);
  return *this;
}

Statement& Statement::bind(int index, double value) {
  int rc = sqlite3_bind_double(stmt_, index, value);
  if (rc != SQLITE_OK) fail(rc);
  return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the viewed text may die right after binding.
  int rc =
      sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) fail(rc);
  return *this;
}

Statement& Statement::bind(int index, std::nullptr_t) {
  int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) fail(rc);
  return *this;
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // fail always throws, so this path needs no return value.
  fail(rc);
}

void Statement::run() {
  while (step()) {
  }
}

std::int64_t Statement::integer(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const {
  return sqlite3_column_double(stmt_, column);
}

// A NULL column reads as an empty text. The length comes from sqlite3_column_bytes, called after
// sqlite3_column_text, so embedded zero bytes are kept.
std::string Statement::text(int column) const {
  const unsigned char* p = sqlite3_column_text(stmt_, column);
  if (!p) return std::string();
  return std::string(reinterpret_cast<const char*>(p),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

bool Statement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::optional<std::int64_t> Statement::optionalInteger(int column) const {
  if (isNull(column)) return std::nullopt;
  return integer(column);
}

std::optional<std::string> Statement::optionalText(int column) const {
  if (isNull(column)) return std::nullopt;
  return text(column);
}

}  // namespace kavro::server

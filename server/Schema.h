#pragma once

namespace kavro::server {

class Connection;

// The database schema and its migrations. The table schema_version holds the version a
// file is at; migrate() applies every later step in order, each in its own transaction,
// so a file written by an older service is brought forward on open and a newer file is
// refused rather than misread.
class Schema {
 public:
  static int currentVersion();
  // Throws DatabaseError when a step fails or the file is newer than this service.
  static void migrate(Connection& connection);
  // The version the file is at (0 for a new file).
  static int versionOf(Connection& connection);
};

}  // namespace kavro::server

/*
 * Loads a user's names and avatar path into a Person, and builds the URL of the default avatar.
 */
#include "server/People.h"

#include "protocol/ServiceProtocol.h"

namespace kavro::server {

std::optional<Person> Person::load(Connection& connection, std::int64_t userId) {
  auto row =
      connection.query("SELECT id, last_name, first_name, profile_icon FROM users WHERE id = ?");
  row.with(userId);
  // No row means no such user; a NULL profile_icon becomes an empty optional.
  if (!row.step()) return std::nullopt;
  return Person{row.integer(0), row.text(1), row.text(2), row.optionalText(3)};
}

std::string defaultAvatarUrl(const Call& call) {
  return call.url(protocol::kDefaultAvatarPath);
}

}  // namespace kavro::server

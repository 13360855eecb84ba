#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/SessionStoreFormat.h"
#include "platform/KeyValueFile.h"
#include "service/Json.h"

namespace kavro {

// The persistent key-value store that all screens share: the signed-in user, the
// access token, the selected server, preferences, the tab to open next and the unsent
// answers. Keys are listed in app/SessionKeys.h.
//
// Values keep their kind exactly: an id stored as the number 12 reads back as the
// number 12 (whose "%@" text is "12"), the text "12" as the text; dates come back to
// the nanosecond. Changes live in memory until synchronize() writes the whole store
// through the file; writers call it right after each write sequence.
//
// The store reads its file once, when it is made. A missing file is an empty store. A
// file that cannot be read as a session store of this version (not JSON, not UTF-8,
// another format or version, a malformed value) is also an empty store, with one
// warning line on standard error; it is left as it is until the next synchronize()
// replaces it.
class SessionStore {
 public:
  explicit SessionStore(KeyValueFile& file);

  SessionStore(const SessionStore&) = delete;
  SessionStore& operator=(const SessionStore&) = delete;

  // The value under `key`, or the absent value. The reference is valid until the
  // store changes.
  const Json& objectForKey(std::string_view key) const;
  bool contains(std::string_view key) const;
  // Stores a value of any kind; an absent value removes the key.
  void setObject(std::string_view key, Json value);
  void removeObject(std::string_view key);
  // Empties the store. The file keeps its content until the next synchronize().
  void removePersistentDomain();

  // Writes the whole store through the file, replacing its content. Returns false when
  // the file refused the content, or when an entry could not be written (a text that is
  // not UTF-8, a value nested too deep) and was left out of it; either way a warning
  // goes to standard error and the store keeps every value in memory.
  bool synchronize();

  // The keys present, in byte order.
  std::vector<std::string> keys() const;

 private:
  void load();

  KeyValueFile& file_;
  SessionValues values_;
};

}  // namespace kavro

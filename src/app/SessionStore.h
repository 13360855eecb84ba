#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "app/SessionStoreFormat.h"
#include "platform/KeyValueFile.h"
#include "platform/MainLoop.h"
#include "service/Json.h"

namespace kavro {

// The persistent key-value store that all screens share: the signed-in user, the
// access token, the selected server, preferences, the tab to open next and the unsent
// answers. Keys are listed in app/SessionKeys.h.
//
// Values keep their kind exactly: an id stored as the number 12 reads back as the
// number 12 (whose "%@" text is "12"), the text "12" as the text; dates come back to
// the nanosecond. Changes live in memory until synchronize() writes the whole store
// through the file; writers of the session call it right after each write sequence.
//
// Writers that change the store on every keystroke (the unsent answers) call
// synchronizeSoon() instead: the store is written once the changes have been quiet for
// kQuietDelay, each further call restarting the wait, so that a burst of typing costs
// one write instead of one per key. The write is the same whole, atomic replace as
// synchronize(). Any synchronize() in the meantime writes the deferred changes with
// everything else and ends the wait; flushPendingWrite() ends it early, and the
// application calls it when the answer is sent, when it stops being active and when it
// ends. A kill during the wait loses the changes of the wait, at most kQuietDelay of
// typing: that is the price of not writing on every key.
//
// The store reads its file once, when it is made. A missing file is an empty store. A
// file that cannot be read as a session store of this version (not JSON, not UTF-8,
// another format or version, a malformed value) is also an empty store, with one
// warning line on standard error; it is left as it is until the next synchronize()
// replaces it.
class SessionStore {
 public:
  // How long the changes passed to synchronizeSoon() must be quiet before the write.
  static constexpr std::chrono::milliseconds kQuietDelay{300};

  // A store without a main loop has no clock to wait on: synchronizeSoon() writes at
  // once. The loop, when given, must outlive the store.
  explicit SessionStore(KeyValueFile& file);
  SessionStore(KeyValueFile& file, MainLoop& loop);
  // Writes the changes still waiting for their quiet delay.
  ~SessionStore();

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
  // Any write waiting for its quiet delay is included and no longer waits.
  bool synchronize();

  // Writes the store once no change has come for kQuietDelay (see the class comment).
  void synchronizeSoon();
  // Whether changes are waiting for their quiet delay.
  bool hasPendingWrite() const { return pending_; }
  // Writes at once when changes are waiting; otherwise does nothing. Returns false when
  // that write failed, as synchronize() does.
  bool flushPendingWrite();

  // The keys present, in byte order.
  std::vector<std::string> keys() const;

 private:
  void load();
  void cancelPendingWrite();

  KeyValueFile& file_;
  MainLoop* loop_ = nullptr;
  SessionValues values_;
  bool pending_ = false;
  MainLoop::TimerId pendingTimer_ = 0;
};

}  // namespace kavro

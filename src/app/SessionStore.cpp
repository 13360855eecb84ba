/*
 * Keeps every value in memory, read once from the file at construction. synchronize() writes the
 * whole store in one replace and ends any deferred write. synchronizeSoon() debounces writes with
 * a timer on the main loop when there is one. flushPendingWrite() and the destructor force a
 * waiting write out early.
 */
#include "app/SessionStore.h"

#include <iostream>
#include <optional>
#include <utility>

namespace kavro {

SessionStore::SessionStore(KeyValueFile& file) : file_(file) {
  load();
}

SessionStore::SessionStore(KeyValueFile& file, MainLoop& loop) : file_(file), loop_(&loop) {
  load();
}

SessionStore::~SessionStore() {
  // The timer captures `this`. Flushing cancels it through synchronize(), so it cannot fire into a
  // destroyed store.
  flushPendingWrite();
}

void SessionStore::load() {
  std::optional<std::string> text = file_.read();
  // A missing file leaves the store empty, with no warning.
  if (!text) return;
  std::string reason;
  std::optional<SessionValues> values = decodeSessionStore(*text, reason);
  if (!values) {
    std::cerr << "kavro: session store: " << reason << "; starting with an empty store\n";
    return;
  }
  values_ = std::move(*values);
}

const Json& SessionStore::objectForKey(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() ? it->second : Json::absent();
}

bool SessionStore::contains(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void SessionStore::setObject(std::string_view key, Json value) {
  // An absent value is never stored, so contains() stays false for it.
  if (value.isAbsent()) {
    removeObject(key);
    return;
  }
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

void SessionStore::removeObject(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

void SessionStore::removePersistentDomain() {
  values_.clear();
}

bool SessionStore::synchronize() {
  // Cancelling first means this write carries the deferred changes and the timer will not write a
  // second time.
  cancelPendingWrite();
  EncodedSessionStore encoded = encodeSessionStore(values_);
  for (const std::string& entry : encoded.leftOut) {
    std::cerr << "kavro: session store: not written, " << entry << "\n";
  }
  if (!file_.replace(encoded.text)) {
    std::cerr << "kavro: session store: the file refused the new content; it stays in memory\n";
    return false;
  }
  // The file may have been replaced, but left-out entries still make the result false.
  return encoded.leftOut.empty();
}

void SessionStore::synchronizeSoon() {
  if (!loop_) {
    synchronize();
    return;
  }
  // A change restarts the wait: the write comes kQuietDelay after the last one.
  if (pendingTimer_ != 0) loop_->cancel(pendingTimer_);
  pending_ = true;
  // The timer never outlives the store: the destructor writes, which cancels it.
  pendingTimer_ = loop_->postDelayed(kQuietDelay, [this] {
    // The id is cleared before writing, so cancelPendingWrite() inside synchronize() does not
    // cancel the timer that is running.
    pendingTimer_ = 0;
    synchronize();
  });
}

bool SessionStore::flushPendingWrite() {
  // Nothing is waiting, so there is nothing to report as failed.
  if (!pending_) return true;
  return synchronize();
}

void SessionStore::cancelPendingWrite() {
  pending_ = false;
  // Without a loop, synchronizeSoon() writes at once and never sets a timer, so `loop_` is only
  // used when a timer id exists.
  if (pendingTimer_ == 0) return;
  loop_->cancel(pendingTimer_);
  pendingTimer_ = 0;
}

std::vector<std::string> SessionStore::keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& [key, value] : values_) keys.push_back(key);
  return keys;
}

}  // namespace kavro

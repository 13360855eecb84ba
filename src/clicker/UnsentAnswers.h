#pragma once

#include <optional>
#include <string>

#include "app/SessionStore.h"
#include "service/Json.h"

namespace kavro {

// The unsent answers of open questions in the session store, so that a reload, leaving
// the screen or a restart keeps what the student chose and typed. Writes reach the file
// after the store's quiet delay (SessionStore::synchronizeSoon), so that typing does not
// rewrite the file on every key; sending the answer flushes them. The keys are
// sessionKeys::tempForQuestion ("temp_%@"), tempForTag ("temp_%d") and tempOtherForTag
// ("temp_other_%d"); only the session wipe removes them.
class UnsentAnswers {
 public:
  explicit UnsentAnswers(SessionStore& store) : store_(store) {}

  // The chosen option id (a text) or ids (a list) of a question.
  void saveChoice(const std::string& question, const Json& value);
  const Json& choice(const std::string& question) const;

  // A text box's whole text, written under both of its tag's keys.
  void saveText(int tag, const std::string& text);
  // An essay box reads "temp_%d", an "other" box "temp_other_%d"; nothing when the
  // stored value is absent, not a text, or empty.
  std::optional<std::string> essayText(int tag) const;
  std::optional<std::string> otherText(int tag) const;

 private:
  SessionStore& store_;
};

}  // namespace kavro

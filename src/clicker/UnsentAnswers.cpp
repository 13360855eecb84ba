/*
 * Reads and writes a question's unsent choices and texts in the session store under per-question
 * and per-tag keys; every write asks for a delayed synchronize.
 */
#include "clicker/UnsentAnswers.h"

#include "app/SessionKeys.h"

namespace kavro {

namespace {

std::optional<std::string> nonEmptyText(const Json& value) {
  const std::string* text = value.text();
  // Absent, non-text and empty values all read as nothing.
  if (!text || text->empty()) return std::nullopt;
  return *text;
}

}  // namespace

void UnsentAnswers::saveChoice(const std::string& question, const Json& value) {
  store_.setObject(sessionKeys::tempForQuestion(Json(question)), value);
  store_.synchronizeSoon();
}

const Json& UnsentAnswers::choice(const std::string& question) const {
  return store_.objectForKey(sessionKeys::tempForQuestion(Json(question)));
}

void UnsentAnswers::saveText(int tag, const std::string& text) {
  store_.setObject(sessionKeys::tempForTag(tag), Json(text));
  // The same text goes under both keys, so an essay box and an "other" box both find it.
  store_.setObject(sessionKeys::tempOtherForTag(tag), Json(text));
  store_.synchronizeSoon();
}

std::optional<std::string> UnsentAnswers::essayText(int tag) const {
  return nonEmptyText(store_.objectForKey(sessionKeys::tempForTag(tag)));
}

std::optional<std::string> UnsentAnswers::otherText(int tag) const {
  return nonEmptyText(store_.objectForKey(sessionKeys::tempOtherForTag(tag)));
}

}  // namespace kavro

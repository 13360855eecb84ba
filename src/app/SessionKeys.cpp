/*
 * Builds the store keys for unsent answers by appending an id or tag to a fixed prefix.
 */
#include "app/SessionKeys.h"

#include "service/FormBody.h"

namespace kavro::sessionKeys {

std::string tempForQuestion(const Json& questionID) {
  return "temp_" + textForm(questionID);
}

std::string tempForTag(int tag) {
  // For example, tag 3 gives "temp_3", and tempOtherForTag(3) gives "temp_other_3".
  return "temp_" + std::to_string(tag);
}

std::string tempOtherForTag(int tag) {
  return "temp_other_" + std::to_string(tag);
}

}  // namespace kavro::sessionKeys

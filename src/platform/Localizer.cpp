/*
 * tr asks the localizer last given to setLocalizer and returns the key unchanged while none is
 * set.
 */
#include "platform/Localizer.h"

namespace kavro {

namespace {
const Localizer* gLocalizer = nullptr;
}

void setLocalizer(const Localizer* localizer) {
  gLocalizer = localizer;
}

std::string tr(std::string_view key) {
  return gLocalizer ? gLocalizer->localizedString(key) : std::string(key);
}

}  // namespace kavro

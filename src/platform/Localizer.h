#pragma once

#include <string>
#include <string_view>

namespace kavro {

// The localisation lookup: fixed texts are keyed by their Traditional Chinese form.
class Localizer {
 public:
  virtual ~Localizer() = default;
  // The text to show for `key`; the key itself when there is no translation.
  virtual std::string localizedString(std::string_view key) const = 0;
};

}  // namespace kavro

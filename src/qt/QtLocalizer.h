#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Localizer.h"

namespace kavro {

// The shell's localisation lookup. Fixed texts are keyed by their Traditional Chinese
// form; the default language, "zh-Hant", shows the keys themselves. Further languages
// are translation tables in resources/i18n, one JSON object per language mapping each
// key to its shown text ("en" reads resources/i18n/en.json). A key that a table does
// not translate (or translates to the empty text) shows the key.
//
// The language is chosen on the command line only; the system locale never changes it.
class QtLocalizer final : public Localizer {
 public:
  static constexpr std::string_view kDefaultLanguage = "zh-Hant";

  // The lookup for `language`, with tables read from `resourcesDir`/i18n. Nothing for a
  // language this build does not know, or when its table cannot be read (the reason is
  // written to standard error).
  static std::unique_ptr<QtLocalizer> forLanguage(std::string_view language,
                                                  std::string resourcesDir);
  // The languages forLanguage knows, the default first.
  static std::vector<std::string> languages();

  std::string localizedString(std::string_view key) const override;

  const std::string& language() const { return language_; }
  // Number of translated keys (0 for the default language).
  std::size_t size() const { return table_.size(); }

 private:
  QtLocalizer(std::string language, std::map<std::string, std::string, std::less<>> table)
      : language_(std::move(language)), table_(std::move(table)) {}

  std::string language_;
  std::map<std::string, std::string, std::less<>> table_;
};

}  // namespace kavro

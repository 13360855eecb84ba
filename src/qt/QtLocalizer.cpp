#include "qt/QtLocalizer.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "service/JsonCodec.h"

namespace kavro {

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// The languages with a translation table, and the table's file under i18n/.
struct TableLanguage {
  std::string_view language;
  std::string_view file;
};
constexpr TableLanguage kTableLanguages[] = {{"en", "en.json"}};

void report(const std::string& path, std::string_view problem) {
  std::fprintf(stderr, "kavro: translation table %s: %.*s\n", path.c_str(),
               static_cast<int>(problem.size()), problem.data());
}

// Reads one table: a JSON object whose values are texts. Entries whose value is not a
// text are left out (their keys then show as themselves); a file that is missing or is
// not a JSON object gives nothing.
std::optional<Table> readTable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    report(path, "cannot be read");
    return std::nullopt;
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  if (in.bad()) {
    report(path, "cannot be read");
    return std::nullopt;
  }

  JsonCodec codec;
  JsonError error;
  const Json root = codec.objectWithString(contents.str(), &error);
  if (!root.isObject()) {
    report(path, root.exists() ? std::string_view("is not a JSON object")
                               : std::string_view(error.description()));
    return std::nullopt;
  }

  Table table;
  for (const auto& [key, value] : root.members()) {
    const std::string* text = value.text();
    if (!text) {
      report(path, "a value that is not a text is ignored: " + key);
      continue;
    }
    if (!text->empty()) table.emplace(key, *text);
  }
  return table;
}

}  // namespace

std::unique_ptr<QtLocalizer> QtLocalizer::forLanguage(std::string_view language,
                                                      std::string resourcesDir) {
  if (language == kDefaultLanguage) {
    return std::unique_ptr<QtLocalizer>(new QtLocalizer(std::string(language), {}));
  }
  for (const TableLanguage& entry : kTableLanguages) {
    if (entry.language != language) continue;
    std::string path = std::move(resourcesDir);
    path += "/i18n/";
    path += entry.file;
    std::optional<Table> table = readTable(path);
    if (!table) return nullptr;
    return std::unique_ptr<QtLocalizer>(new QtLocalizer(std::string(language), std::move(*table)));
  }
  return nullptr;
}

std::vector<std::string> QtLocalizer::languages() {
  std::vector<std::string> result{std::string(kDefaultLanguage)};
  for (const TableLanguage& entry : kTableLanguages) result.emplace_back(entry.language);
  return result;
}

std::string QtLocalizer::localizedString(std::string_view key) const {
  if (auto it = table_.find(key); it != table_.end()) return it->second;
  return std::string(key);
}

}  // namespace kavro

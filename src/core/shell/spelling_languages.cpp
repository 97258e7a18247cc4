/*
 * Builds an ordered list of dictionary names without duplicates from two locale settings. The
 * second is read only when the first yields nothing, and a fixed fallback keeps the result from
 * being empty.
 */
#include "core/shell/spelling_languages.hpp"

#include <algorithm>

namespace quillion {
namespace {

// "de_DE.UTF-8@euro" → "de_DE"; "" for a locale that names no language.
std::string languageOf(std::string_view locale) {
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    if (name == "C" || name == "POSIX") return {};
    return std::string(name);
}

void addLanguages(std::string_view list, std::vector<std::string>& languages) {
    while (!list.empty()) {
        const size_t end = std::min(list.find(':'), list.size());
        std::string language = languageOf(list.substr(0, end));
        if (!language.empty() && std::ranges::find(languages, language) == languages.end()) {
            languages.push_back(std::move(language));
        }
        // Skips the colon too; the min covers the last entry, where end already equals the size.
        // In "de_DE::C" the empty entry and "C" are passed over, and just "de_DE" is added.
        list.remove_prefix(std::min(end + 1, list.size()));
    }
}

}  // namespace

std::vector<std::string> spellingLanguages(std::string_view languageList, std::string_view locale) {
    std::vector<std::string> languages;
    addLanguages(languageList, languages);
    if (languages.empty()) addLanguages(locale, languages);
    if (languages.empty()) languages.emplace_back(fallbackSpellingLanguage);
    return languages;
}

}  // namespace quillion

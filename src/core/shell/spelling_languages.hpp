#pragma once
// Which spelling dictionaries to check with, from the user's locale settings.
#include <string>
#include <string_view>
#include <vector>

namespace quillion {

// Checked with when the locale names no language ("C", "POSIX" or nothing at all).
inline constexpr std::string_view fallbackSpellingLanguage = "en_US";

// The dictionary names for the values of LANGUAGE (a colon-separated list in order of
// preference) and LANG: LANGUAGE's entries when it names any, else LANG's, each without its
// encoding or modifier ("de_DE.UTF-8" and "de_DE@euro" give "de_DE"), each once. A locale
// that names no language gives the fallback.
std::vector<std::string> spellingLanguages(std::string_view languageList, std::string_view locale);

}  // namespace quillion

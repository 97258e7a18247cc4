/*
 * Passes pairs of LANGUAGE and LANG values to spellingLanguages as arguments and compares the
 * ordered list that comes back, without touching the process's environment.
 */
#include "core/shell/spelling_languages.hpp"

#include <gtest/gtest.h>

namespace quillion {
namespace {

using Languages = std::vector<std::string>;

TEST(SpellingLanguages, FollowsLanguageThenLangAndFallsBackToAmericanEnglish) {
    struct Case {
        std::string_view language;
        std::string_view lang;
        Languages expected;
    };
    // Encoding and modifier are cut before duplicates are dropped: en_GB.UTF-8 becomes en_GB,
    // which is already listed. C and POSIX name no language, so the next source is used.
    const Case cases[] = {
        {"", "de_DE.UTF-8", {"de_DE"}},
        {"", "de_DE@euro", {"de_DE"}},
        {"", "sr_RS.UTF-8@latin", {"sr_RS"}},
        {"", "pt_BR", {"pt_BR"}},
        {"fr:en_GB", "de_DE.UTF-8", {"fr", "en_GB"}},        // LANGUAGE wins over LANG
        {"en_GB:en:en_GB.UTF-8", "C", {"en_GB", "en"}},      // each once, in order
        {"::", "it_IT.UTF-8", {"it_IT"}},                    // a list of nothing names nothing
        {"C", "nl_NL.UTF-8", {"nl_NL"}},
        {":es_ES:", "", {"es_ES"}},
        {"", "C.UTF-8", {"en_US"}},
        {"", "POSIX", {"en_US"}},
        {"", "", {"en_US"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spellingLanguages(c.language, c.lang), c.expected)
            << "LANGUAGE=" << c.language << " LANG=" << c.lang;
    }
}

}  // namespace
}  // namespace quillion

/*
 * Picks A4 or Letter from a locale name. paperSizeOfEnvironment finds the name and
 * paperSizeOfLocale compares its territory with a fixed table; A4 is the answer whenever nothing
 * matches.
 */
#include "core/export/paper_size.hpp"

#include <array>
#include <cstdlib>

namespace quillion {
namespace {

// The territories whose locales print on Letter.
constexpr std::array<std::string_view, 15> letterTerritories = {
    "US", "CA", "MX", "PH", "PR", "CL", "CO", "CR", "GT", "NI", "PA", "SV", "VE", "DO", "BZ"};

}  // namespace

PaperSize paperSizeOfLocale(std::string_view locale) {
    const auto underscore = locale.find('_');
    if (underscore == std::string_view::npos) return PaperSize::a4;
    std::string_view territory = locale.substr(underscore + 1);
    // Cuts the codeset and modifier: "en_US.UTF-8" leaves "US".
    territory = territory.substr(0, territory.find_first_of(".@"));
    for (const std::string_view letter : letterTerritories) {
        if (territory == letter) return PaperSize::letter;
    }
    return PaperSize::a4;
}

PaperSize paperSizeOfEnvironment() {
    for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset. The first non-empty one decides alone: LC_ALL=C gives
        // A4 even beside LANG=en_US.UTF-8.
        if (value != nullptr && *value != '\0') return paperSizeOfLocale(value);
    }
    return PaperSize::a4;
}

}  // namespace quillion

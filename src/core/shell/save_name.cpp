/*
 * Completes the name typed in a save dialog with an extension from the first filter. The filter's
 * pattern text is split at semicolons, the first piece supplies the default extension, and the
 * pieces are then compared with the end of the typed name; one match is enough to leave the name
 * alone.
 */
#include "core/shell/save_name.hpp"

#include <algorithm>
#include <cctype>

namespace quillion {
namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(),
                      [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

// ".md" for "*.md"; empty for anything with a wildcard after the "*.", such as "*.*".
std::string_view plainExtension(std::string_view pattern) {
    // Size 2 is a bare "*.", which would leave just a dot as the extension.
    if (!pattern.starts_with("*.") || pattern.size() == 2) return {};
    const std::string_view extension = pattern.substr(1);
    if (extension.find_first_of("*?[") != std::string_view::npos) return {};
    return extension;
}

}  // namespace

std::vector<std::string> filterPatterns(const FileFilter& filter) {
    std::vector<std::string> patterns;
    std::string_view rest = filter.pattern;
    while (!rest.empty()) {
        const auto end = rest.find(';');
        const auto pattern = rest.substr(0, end);
        if (!pattern.empty()) patterns.emplace_back(pattern);
        // Without another ';' end is npos, and end + 1 would wrap to 0 and start on the same text
        // again, so the rest is emptied explicitly.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return patterns;
}

std::string completeSaveName(std::string_view typed, const std::vector<FileFilter>& filters,
                             PathFlavour flavour) {
    std::string result(typed);
    if (filters.empty() || typed.empty()) return result;
    const char last = typed.back();
    // Outside Windows a backslash is an ordinary character in a file name, so a name ending in one
    // is still completed there.
    if (last == '/' || (flavour == PathFlavour::windows && last == '\\')) return result;
    const auto patterns = filterPatterns(filters.front());
    if (patterns.empty()) return result;
    const std::string_view defaultExtension = plainExtension(patterns.front());
    if (defaultExtension.empty()) return result;
    for (const auto& pattern : patterns) {
        const std::string_view extension = plainExtension(pattern);
        if (!extension.empty() && endsWithIgnoringCase(typed, extension)) return result;
    }
    return result + std::string(defaultExtension);
}

}  // namespace quillion

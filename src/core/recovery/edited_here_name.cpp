/*
 * Builds the file name for a kept copy from the document's name, the minute and the attempt
 * number.
 */
#include "core/recovery/edited_here_name.hpp"

#include <cstdio>

#include "core/paths.hpp"

namespace quillion {

std::string editedHereName(std::string_view fileName, const LocalTime& when, int attempt) {
    std::string_view stem = fileName;
    // A dot at the very start is not cut at, so ".md" keeps its whole name as the stem; other
    // extensions stay in the stem too.
    if (const auto dot = fileName.rfind('.'); dot != std::string_view::npos && dot > 0 &&
                                              isMarkdownPath(fileName)) {
        stem = fileName.substr(0, dot);
    }
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d%02d", when.year, when.month, when.day,
                  when.hour, when.minute);
    std::string name = std::string(stem) + " (edited here " + stamp + ")";
    if (attempt > 1) name += " (" + std::to_string(attempt) + ")";
    return name + ".md";
}

}  // namespace quillion

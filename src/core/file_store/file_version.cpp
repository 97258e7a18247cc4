/*
 * Joins a file's volume, number, size and two times into one text, equal only when all five agree;
 * a missing file gives an empty one.
 */
#include <cstdio>

#include "core/file_store/file_store.hpp"

namespace quillion {

std::string versionToken(const FileFacts& facts) {
    if (facts.kind == FileKind::missing) return {};
    // Five 64-bit values of up to 16 hex digits, four dashes and the terminator take at most 85
    // bytes.
    char text[5 * 17 + 1];
    std::snprintf(text, sizeof text, "%llx-%llx-%llx-%llx-%llx",
                  static_cast<unsigned long long>(facts.volume),
                  static_cast<unsigned long long>(facts.fileNumber),
                  static_cast<unsigned long long>(facts.size),
                  static_cast<unsigned long long>(facts.modifiedNanoseconds),
                  static_cast<unsigned long long>(facts.changedNanoseconds));
    return text;
}

}  // namespace quillion

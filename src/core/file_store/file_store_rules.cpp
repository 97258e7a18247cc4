#include "core/file_store/file_store_rules.hpp"

#include <cstdint>
#include <random>

namespace quillion {

SaveMethod chooseSaveMethod(const SaveTarget& target) {
    switch (target.kind) {
        case FileKind::missing:
            return SaveMethod::replaceByRename;
        case FileKind::folder:
        case FileKind::other:
            return SaveMethod::refuse;
        case FileKind::regular:
            break;
    }
    if (target.links > 1 || !target.ownedBySaver || !target.folderWritable) {
        return SaveMethod::writeInPlace;
    }
    return SaveMethod::replaceByRename;
}

std::string notARegularFile(std::string_view action, std::string_view path) {
    return std::string(action) + " " + std::string(path) + ": not a regular file";
}

std::string temporaryName(std::string_view finalName, std::string_view tag,
                          std::size_t longestName) {
    const std::size_t added = tag.size() + 6;  // "." before, "." between, ".tmp" after
    std::size_t kept = finalName.size();
    if (kept + added > longestName) {
        kept = kept > added ? kept - added : 0;
        // A name cut inside a UTF-8 sequence could be refused where the whole name is not.
        while (kept > 0 && (static_cast<unsigned char>(finalName[kept]) & 0xC0) == 0x80) --kept;
    }
    std::string name = ".";
    name.append(finalName.substr(0, kept)).append(".").append(tag).append(".tmp");
    return name;
}

std::string randomTag() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char digits[] = "0123456789abcdef";
    std::string tag;
    std::uint64_t bits = generator();
    for (int i = 0; i < 12; ++i, bits >>= 4) tag += digits[bits & 0xF];
    return tag;
}

}  // namespace quillion

/*
 * Decides how a save reaches the disk, names its temporary files and reads files whole, without a
 * system call of its own. The platform stores pass in the facts they gathered, or a callback that
 * reads, and act on the answer. Apart from each thread's random generator, nothing is kept between
 * calls.
 */
#include "core/file_store/file_store_rules.hpp"

#include <cstdint>
#include <random>
#include "core/system/text_buffer.hpp"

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
    // One of these is enough: a file with two hard links is written in place even when the saver
    // owns it and the folder is writable.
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
        // With a 12-byte tag, 18 bytes are added: a 250-byte name under a limit of 255 keeps 232,
        // giving 250 again.
        kept = kept > added ? kept - added : 0;
        // A name cut inside a UTF-8 sequence could be refused where the whole name is not.
        while (kept > 0 && (static_cast<unsigned char>(finalName[kept]) & 0xC0) == 0x80) --kept;
    }
    std::string name = ".";
    name.append(finalName.substr(0, kept)).append(".").append(tag).append(".tmp");
    return name;
}

std::string randomTag() {
    // One generator per thread, seeded on first use, so no lock is needed. Tags can still repeat;
    // callers create the file exclusively and retry.
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char digits[] = "0123456789abcdef";
    std::string tag;
    std::uint64_t bits = generator();
    for (int i = 0; i < 12; ++i, bits >>= 4) tag += digits[bits & 0xF];
    return tag;
}

Result<std::string> readWholeFileThrough(std::int64_t sizeHint, std::int64_t maxBytes,
                                         const std::string& tooLargeMessage,
                                         const std::function<Result<std::size_t>(char* into, std::size_t room)>& readSome) {
    std::string content;
    // A hint above the limit reserves nothing; such a file is read through the small buffer until
    // the limit check stops it.
    if (sizeHint > 0 && sizeHint <= maxBytes) {
        reserveText(content, static_cast<std::size_t>(sizeHint));
        content.resize(static_cast<std::size_t>(sizeHint));
    }
    std::size_t filled = 0;
    char buffer[1 << 16];
    for (;;) {
        // Once the sized part is full this stays false, since each append grows content and filled
        // alike.
        const bool sized = filled < content.size();
        char* const into = sized ? content.data() + filled : buffer;
        const std::size_t room = sized ? content.size() - filled : sizeof buffer;
        const auto got = readSome(into, room);
        if (!got) return tl::unexpected(got.error());
        if (*got == 0) break;
        if (static_cast<std::int64_t>(filled + *got) > maxBytes) return fail(tooLargeMessage);
        if (!sized) content.append(buffer, *got);
        filled += *got;
    }
    // Cuts the unfilled tail when the file ended before its hinted size.
    content.resize(filled);
    return content;
}

}  // namespace quillion

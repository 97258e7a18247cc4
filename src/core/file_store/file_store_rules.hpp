#pragma once
// The rules every platform's file store follows, apart from the system calls that gather
// their facts, so that each store decides the same way.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace quillion {

enum class FileKind { missing, regular, folder, other };

// What a save finds at the file it is about to replace (after following symbolic links).
struct SaveTarget {
    FileKind kind = FileKind::missing;
    std::uint64_t links = 1;      // the names the file has (hard links)
    bool ownedBySaver = true;     // the saving user owns the file
    bool folderWritable = true;   // the saving user may create and rename names beside it
};

enum class SaveMethod {
    // Not a regular file (a folder, FIFO, device, socket): nothing is written.
    refuse,
    // A new file beside the target, flushed and renamed over it: a crash or a full disk
    // leaves the old content or the new, whole.
    replaceByRename,
    // A rename would change what the file is: split it from its other names, give it to
    // the saver, or fail in a folder the saver cannot write. The old content is copied
    // aside, the file itself is written and flushed, and the copy is removed; a failed
    // write puts the copy back.
    writeInPlace,
};

SaveMethod chooseSaveMethod(const SaveTarget& target);

// The error of opening or saving something that is not a regular file:
// "save /home/ann/nul.md: not a regular file".
std::string notARegularFile(std::string_view action, std::string_view path);

// Reads a whole file through readSome (into, room: the bytes it read, 0 at the end, or an
// error). sizeHint is the file's size when it was opened: a file that does not change is
// read in one call into its final buffer, one still growing goes on through a small buffer.
// More than maxBytes fails with tooLargeMessage.
Result<std::string> readWholeFileThrough(std::int64_t sizeHint, std::int64_t maxBytes,
                                         const std::string& tooLargeMessage,
                                         const std::function<Result<std::size_t>(char* into, std::size_t room)>& readSome);

// The name of a save's temporary file, or of the copy of a file's old content: hidden,
// made unique by tag, in the same folder as finalName or in the cache folder. It fits
// wherever finalName fits: when finalName with the additions would pass longestName (the
// folder's limit in bytes), the part kept of finalName is cut at a character boundary so
// that the temporary name is no longer than finalName itself. Lengths count bytes of UTF-8;
// a file system that counts names in UTF-16 units needs the same rule counted in those.
std::string temporaryName(std::string_view finalName, std::string_view tag,
                          std::size_t longestName);

// Twelve hex digits, for names that must not collide.
std::string randomTag();

}  // namespace quillion

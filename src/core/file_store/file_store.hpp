#pragma once
// The file-system operations the document service needs, on absolute normalised paths.
// One implementation per platform (file_store_posix.cpp with file_store_in_place_posix.cpp,
// and file_store_win.cpp; the records of saves in flight in save_in_flight.cpp over
// file_store_journal_posix.cpp and file_store_journal_win.cpp),
// deciding by the shared rules of file_store_rules.hpp. Error texts name the action and
// the path, then the system's reason: "open /home/ann/notes.md: No such file or directory".
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "core/file_store/file_store_rules.hpp"

namespace quillion {

struct FileFacts {
    FileKind kind = FileKind::regular;
    std::int64_t size = 0;
    std::time_t modifiedAt = 0;  // whole seconds; fractions dropped
    // Which file this is on its volume, and its modification time as finely as the file
    // system keeps it: together with the size they tell one version of a file from the
    // next even within one second.
    std::uint64_t volume = 0;
    std::uint64_t fileNumber = 0;
    std::int64_t modifiedNanoseconds = 0;
    // When the file's content or facts last changed (its inode, not its text alone): a
    // program that sets the modification time back still moves this. 0 where the file
    // system keeps none.
    std::int64_t changedNanoseconds = 0;
    // The permission bits (07777) on POSIX; 0 on Windows, where a folder's ACL decides.
    unsigned permissions = 0;
};

// One version of a file as a text the page holds without reading it, e.g.
// "fd01-1a2b-4-18c0b1e6a8f0d2a0-18c0b1e6a8f0d2a0"; "" for a file that is missing.
std::string versionToken(const FileFacts& facts);

// Follows symbolic links.
Result<FileFacts> examinePath(const std::string& path);

// Like examinePath, but nothing at path (or a missing folder on the way) gives kind missing
// instead of an error.
Result<FileFacts> examineIfPresent(const std::string& path);

// The same file, unchanged since the other look: kind, identity, size and time all agree.
inline bool sameVersion(const FileFacts& a, const FileFacts& b) {
    return a.kind == b.kind && a.size == b.size && a.volume == b.volume &&
           a.fileNumber == b.fileNumber && a.modifiedNanoseconds == b.modifiedNanoseconds &&
           a.changedNanoseconds == b.changedNanoseconds;
}

// Writes content to a file that must not exist yet; nothing, with nothing written, when the
// name is taken, else the facts of the file written. The new file gets exactly mode's
// permission bits, or 0644 before the umask when mode is nothing; a failed write removes it
// again.
Result<std::optional<FileFacts>> writeNewFile(const std::string& path, std::string_view content,
                                              std::optional<unsigned> mode = std::nullopt);

// The whole file; fails without reading further once it holds more than maxBytes. Only a
// regular file is read: anything else (a FIFO that would block, a device) is refused with
// notARegularFile("open", path) before a byte is read, also when it took the place of the
// file examined a moment earlier.
// facts, when given, receives the version read: taken from the open file before its first
// byte, so that a change during the read counts as a later version.
Result<std::string> readWholeFile(const std::string& path, std::int64_t maxBytes,
                                  const std::string& tooLargeMessage, FileFacts* facts = nullptr);

// Like mkdir -p: every missing folder is created (0755 before the umask).
Result<void> createFolders(const std::string& folder);

// What a save did: wrote the file (facts: the version it left, taken from the save's own
// handle after the last change it made), or found another version than the one it was
// told to expect and wrote nothing.
enum class SaveOutcome { written, changedOnDisk, goneFromDisk };
struct SaveResult {
    SaveOutcome outcome = SaveOutcome::written;
    FileFacts facts;
};

// Replaces the file's content by the method chooseSaveMethod picks for what is there. A
// failure (a full disk, a read-only folder) leaves the file with its old content, whole; a
// crash leaves the old content or the new, whole, in the file, or when the file was being
// written in place, the old content in the copy beside it or in the cache folder, which the
// next start puts back (see finishInterruptedSaves). With expected, the new file takes the
// old one's place by a swap of names where the file system can swap, and a version that
// slipped in at the last moment is swapped back and answered changedOnDisk. A symbolic
// link stays a link and the file it points to is written; only a regular file (or none) is
// replaced, anything else is refused with notARegularFile("save", path). A replaced file
// keeps its permission bits, a new one gets 0644 before the umask. On failure no temporary
// file or copy is left behind, unless the old content could not be put back: then the error
// names the copy that holds it. A replaced file keeps its owner's group, ACL and extended
// attributes; when the new file cannot be given them, the file is written in place instead.
// expected: a versionToken; when not empty, the file is written only while it still is
// that version, checked on the file itself after the new content is ready and right
// before it takes the file's place (a missing file is goneFromDisk, any other version
// changedOnDisk).
Result<SaveResult> replaceFileContent(const std::string& path, std::string_view content,
                                      const std::string& expected = {});

// At a start: finishes what saves a killed Quillion left unfinished, found by the records
// they keep while they run (a running Quillion's own are passed over). A file left half
// written in place gets its old content back from the copy, unless it holds the whole new
// text; a save's leftover temporary is removed. One notice for each file the user should
// know about, naming it and what was done.
std::vector<std::string> finishInterruptedSaves();

}  // namespace quillion

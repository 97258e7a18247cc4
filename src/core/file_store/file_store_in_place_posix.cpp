// Saving by writing the file itself, for files a rename would change (see SaveMethod).
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "core/file_store/file_store.hpp"
#include "core/file_store/file_store_posix.hpp"

namespace quillion::posix {
namespace {

// $XDG_CACHE_HOME/quillion, else quillion in the .cache folder of the user's home.
Result<std::string> cacheFolder() {
    std::string base;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') {
        base = cache;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.cache";
    } else {
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
            found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
            return fail("the user has no home folder for a cache");
        }
        base = std::string(found->pw_dir) + "/.cache";
    }
    const std::string folder = base + "/quillion";
    if (auto created = createFolders(folder); !created) return tl::unexpected(created.error());
    return folder;
}

}  // namespace

Result<SaveResult> writeInPlace(const std::string& path, int folder, const std::string& folderPath,
                                const std::string& name, bool folderWritable,
                                std::string_view content, const std::string& expected) {
    FileDescriptor file(
        ::openat(folder, name.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT && !expected.empty()) return SaveResult{SaveOutcome::goneFromDisk, {}};
        return systemError("save", path, errno);
    }
    struct stat facts {};
    if (::fstat(file.get(), &facts) != 0) return systemError("save", path, errno);
    if (!S_ISREG(facts.st_mode)) return fail(notARegularFile("save", path));
    // Checked on the file this save holds open, so no rename can slip another one in.
    const auto refusal = [&]() -> std::optional<SaveOutcome> {
        struct stat now {};
        if (::fstat(file.get(), &now) != 0) return SaveOutcome::changedOnDisk;
        return notExpected(factsOf(now), expected);
    };
    if (const auto refused = refusal()) return SaveResult{*refused, {}};

    // The copy of the old content lies beside the file when the folder allows it, so that
    // it is found there after a crash; else in the user's cache folder.
    std::string copyFolderPath = folderPath;
    FileDescriptor cache;
    if (!folderWritable) {
        const auto cachePath = cacheFolder();
        if (!cachePath) {
            return fail("save " + path + ": no copy of its old content could be kept (" +
                        cachePath.error().message + ")");
        }
        cache = FileDescriptor(::open(cachePath->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (cache.get() < 0) return systemError("save", path, errno);
        copyFolderPath = *cachePath;
    }
    const int copyFolder = folderWritable ? folder : cache.get();
    std::string copyName;
    // Only the saver may read the copy: it may hold what others could not read.
    auto created = createTemporaryFile(copyFolder, name, 0600, copyName);
    if (!created) return fail("save " + path + ": " + created.error().message);
    const FileDescriptor copy = std::move(*created);
    const auto dropCopy = [&] { ::unlinkat(copyFolder, copyName.c_str(), 0); };
    // Recorded from the start, so that a kill while the old content is copied leaves no
    // copy the next start would not know of.
    SaveInFlight::Record record{folderPath + "/" + name,
                                copyFolderPath + "/" + copyName,
                                {},
                                static_cast<std::int64_t>(content.size()),
                                contentHash(content),
                                static_cast<std::uint64_t>(facts.st_dev),
                                static_cast<std::uint64_t>(facts.st_ino)};
    SaveInFlight inFlight = SaveInFlight::record(record, true);
    reachedSaveStep(SaveStep::copyingOldContent);

    struct stat copied {};
    if (!copyAll(file.get(), copy.get()) || ::fsync(copy.get()) != 0 ||
        ::fstat(copy.get(), &copied) != 0) {
        const int error = errno;
        dropCopy();
        return systemError("save", path, error);
    }
    flushFolder(copyFolderPath);
    // Once more, right before the first byte: the copy took its time.
    if (const auto refused = refusal()) {
        dropCopy();
        return SaveResult{*refused, {}};
    }
    // No write over a file's bytes is whole at a kill or a power cut: the record lets the
    // next start tell a file left half written from the new text and put the copy back.
    // Marked complete, on the disk, before the first byte goes into the file.
    inFlight.markCopyComplete(record);
    reachedSaveStep(SaveStep::oldContentKept);

    // Written from the start over the old bytes, then cut: a full disk fails only past the
    // old length, where putting the old content back needs no new room.
    struct stat written {};
    const bool overwritten = writeAll(file.get(), content);
    if (overwritten) reachedSaveStep(SaveStep::writtenInPlace);
    if (overwritten && ::ftruncate(file.get(), static_cast<off_t>(content.size())) == 0 &&
        ::fsync(file.get()) == 0 && ::fstat(file.get(), &written) == 0) {
        dropCopy();
        return SaveResult{SaveOutcome::written, factsOf(written)};
    }
    const int error = errno;
    if (copyAll(copy.get(), file.get()) && ::ftruncate(file.get(), copied.st_size) == 0 &&
        ::fsync(file.get()) == 0) {
        dropCopy();
        return systemError("save", path, error);
    }
    // The error names the copy: the next start need not tell of it again.
    inFlight.finished();
    return fail("save " + path + ": " + std::strerror(error) + "; its old content is kept in " +
                copyFolderPath + "/" + copyName);
}

}  // namespace quillion::posix

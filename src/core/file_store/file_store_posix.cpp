#include "core/file_store/file_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "core/file_store/file_store_posix.hpp"
#include "core/paths.hpp"

namespace quillion {
namespace posix {

FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::regular;
    if (S_ISDIR(mode)) return FileKind::folder;
    return FileKind::other;
}

FileFacts factsOf(const struct stat& facts) {
    const auto nanoseconds = [](const timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    };
    return FileFacts{kindOf(facts.st_mode),
                     static_cast<std::int64_t>(facts.st_size),
                     facts.st_mtim.tv_sec,
                     static_cast<std::uint64_t>(facts.st_dev),
                     static_cast<std::uint64_t>(facts.st_ino),
                     nanoseconds(facts.st_mtim),
                     nanoseconds(facts.st_ctim),
                     static_cast<unsigned>(facts.st_mode & 07777)};
}

std::optional<SaveOutcome> notExpected(const std::optional<FileFacts>& now,
                                       const std::string& expected) {
    if (expected.empty()) return std::nullopt;
    if (!now || now->kind == FileKind::missing) return SaveOutcome::goneFromDisk;
    if (versionToken(*now) != expected) return SaveOutcome::changedOnDisk;
    return std::nullopt;
}

namespace {

// The names of the file's extended attributes, each ended by a NUL; nothing with errno set
// on failure. A file system that keeps none gives an empty list.
std::optional<std::vector<char>> attributeNames(int fd) {
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP) return std::vector<char>();
            return std::nullopt;
        }
        std::vector<char> names(static_cast<std::size_t>(size));
        if (size == 0) return names;
        const ssize_t got = ::flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return names;
        }
        if (errno != ERANGE) return std::nullopt;  // grew meanwhile: ask again
    }
}

std::set<std::string> splitNames(const std::vector<char>& names) {
    std::set<std::string> split;
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (!name.empty()) split.insert(name);
    }
    return split;
}

}  // namespace

bool copyExtendedAttributes(int from, int to) {
    const auto fromNames = attributeNames(from);
    const auto toNames = attributeNames(to);
    if (!fromNames || !toNames) return false;
    const std::set<std::string> wanted = splitNames(*fromNames);
    for (const std::string& name : splitNames(*toNames)) {
        if (!wanted.contains(name) && ::fremovexattr(to, name.c_str()) != 0) return false;
    }
    std::vector<char> value;
    for (const std::string& name : wanted) {
        ssize_t size = 0;
        for (;;) {
            size = ::fgetxattr(from, name.c_str(), nullptr, 0);
            if (size < 0) return false;
            value.resize(static_cast<std::size_t>(size));
            size = ::fgetxattr(from, name.c_str(), value.data(), value.size());
            if (size >= 0) break;
            if (errno != ERANGE) return false;
        }
        if (::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) != 0) {
            return false;
        }
    }
    return true;
}

std::size_t longestNameIn(int folder) {
    const long longest = ::fpathconf(folder, _PC_NAME_MAX);
    // Without an answer, assume no room beyond the final name itself.
    return longest > 0 ? static_cast<std::size_t>(longest) : 0;
}

Result<FileDescriptor> createTemporaryFile(int folder, std::string_view finalName, mode_t mode,
                                           std::string& name) {
    const std::size_t longest = longestNameIn(folder);
    for (int attempt = 0; attempt < 8; ++attempt) {
        name = temporaryName(finalName, randomTag(), longest);
        FileDescriptor file(
            ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (file.get() >= 0) return file;
        if (errno != EEXIST) return fail(std::strerror(errno));
    }
    return fail(std::strerror(EEXIST));
}

}  // namespace posix

namespace {

using posix::FileDescriptor;
using posix::systemError;

// The file a chain of symbolic links ends at (the path itself when it is no link), even
// when that file does not exist yet.
Result<std::string> finalTarget(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat facts {};
        if (::lstat(current.c_str(), &facts) != 0 || !S_ISLNK(facts.st_mode)) return current;
        const auto expected = static_cast<std::size_t>(facts.st_size > 0 ? facts.st_size : 255);
        std::vector<char> buffer(expected + 1);
        const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (length < 0) return systemError("save", path, errno);
        const std::string target(buffer.data(), static_cast<std::size_t>(length));
        // Left uncleaned: the system resolves ".." through linked folders, lexical rules do not.
        current = target.starts_with('/')
                      ? target
                      : parentFolder(current, PathFlavour::posix) + "/" + target;
    }
    return systemError("save", path, ELOOP);
}

// Makes the new file what the old one was apart from its content: owner's group,
// permission bits, ACL and extended attributes. False when it cannot be: the group would
// change (giving the group bits to another group) or an attribute could not be given.
bool likeTheOld(int file, int folder, const std::string& name, const struct stat& old) {
    // The saver owns the file (else it is written in place), so only its group may change.
    if (::fchown(file, old.st_uid, old.st_gid) != 0) return false;
    if (::fchmod(file, old.st_mode & 07777) != 0) return false;
    const FileDescriptor from(
        ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    return from.get() >= 0 && posix::copyExtendedAttributes(from.get(), file);
}

// The version at the name right now; nothing when nothing is there.
Result<std::optional<FileFacts>> versionAtName(int folder, const std::string& name,
                                                const std::string& path) {
    struct stat facts {};
    if (::fstatat(folder, name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) == 0) {
        return std::optional<FileFacts>(posix::factsOf(facts));
    }
    if (errno == ENOENT) return std::optional<FileFacts>();
    return systemError("save", path, errno);
}

// The same content version: what a swap of names leaves alike (it moves the change time).
bool sameContentVersion(const FileFacts& a, const FileFacts& b) {
    return a.kind == b.kind && a.size == b.size && a.volume == b.volume &&
           a.fileNumber == b.fileNumber && a.modifiedNanoseconds == b.modifiedNanoseconds;
}

enum class Swap { done, unsupported, anotherVersion };

// Swaps the new file with the one at name rather than renaming over it, so that a version
// slipped in since the last look is not lost: the file swapped out must be the one checked,
// else the two are swapped back and the new file goes. unsupported where the file system
// cannot swap names.
Result<Swap> swapIntoPlace(int folder, const std::string& folderPath, const std::string& temporary,
                           const std::string& name, const FileFacts& checked,
                           const std::string& path) {
    if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno == EINVAL || errno == ENOSYS) return Swap::unsupported;
        const int error = errno;
        ::unlinkat(folder, temporary.c_str(), 0);
        return systemError("save", path, error);
    }
    // The temporary's name now holds what was at the file's name.
    struct stat out {};
    if (::fstatat(folder, temporary.c_str(), &out, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameContentVersion(posix::factsOf(out), checked)) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return Swap::done;
    }
    if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return Swap::anotherVersion;
    }
    return fail("save " + path + ": another program wrote the file during the save; its version is kept in " +
                folderPath + "/" + temporary);
}

// A new file beside the target, flushed and renamed over it; nothing when the new file could
// not be made like the old one, which is then to be written in place.
Result<std::optional<SaveResult>> replaceByRename(const std::string& path, int folder,
                                                  const std::string& folderPath,
                                                  const std::string& name, const struct stat* old,
                                                  std::string_view content,
                                                  const std::string& expected) {
    std::string temporary;
    // Only the saver may read it until it has the old file's permissions.
    auto created = posix::createTemporaryFile(folder, name, old ? 0600 : 0644, temporary);
    if (!created) return fail("save " + path + ": " + created.error().message);
    FileDescriptor file = std::move(*created);
    // Only for the next start to remove it when a kill leaves it here: not worth a flush.
    SaveInFlight inFlight =
        SaveInFlight::record({folderPath + "/" + name, {}, folderPath + "/" + temporary}, false);

    const auto abandon = [&](int error) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return systemError("save", path, error);
    };
    if (old != nullptr && !likeTheOld(file.get(), folder, name, *old)) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return std::optional<SaveResult>();
    }
    if (!posix::writeAll(file.get(), content)) return abandon(errno);
    if (::fsync(file.get()) != 0) return abandon(errno);
    // The last look before the rename: what is there must be the version the caller saw.
    const auto now = versionAtName(folder, name, path);
    if (!now) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return tl::unexpected(now.error());
    }
    if (const auto refused = posix::notExpected(*now, expected)) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return std::optional<SaveResult>(SaveResult{*refused, {}});
    }
    reachedSaveStep(SaveStep::beforeRename);
    auto swap = expected.empty() ? Result<Swap>(Swap::unsupported)
                                 : swapIntoPlace(folder, folderPath, temporary, name, **now, path);
    if (!swap) return tl::unexpected(swap.error());
    if (*swap == Swap::anotherVersion) {
        return std::optional<SaveResult>(SaveResult{SaveOutcome::changedOnDisk, {}});
    }
    if (*swap == Swap::unsupported &&
        ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        return abandon(errno);
    }
    // Taken after the rename, which moves the file's change time.
    struct stat written {};
    const bool examined = ::fstat(file.get(), &written) == 0;
    const int examineError = errno;
    // Flushed before, so a late write-back error cannot show here.
    file.close();
    // The rename itself reaches the disk only with the folder.
    posix::flushFolder(folderPath);
    if (!examined) return systemError("save", path, examineError);
    return std::optional<SaveResult>(SaveResult{SaveOutcome::written, posix::factsOf(written)});
}

}  // namespace

Result<FileFacts> examinePath(const std::string& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0) return systemError("open", path, errno);
    return posix::factsOf(facts);
}

Result<FileFacts> examineIfPresent(const std::string& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) == 0) return posix::factsOf(facts);
    if (errno == ENOENT || errno == ENOTDIR) return FileFacts{FileKind::missing};
    return systemError("open", path, errno);
}

Result<std::optional<FileFacts>> writeNewFile(const std::string& path, std::string_view content,
                                              std::optional<unsigned> mode) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                               mode ? 0600 : 0644));
    if (file.get() < 0) {
        if (errno == EEXIST) return std::nullopt;
        return systemError("save", path, errno);
    }
    const auto abandon = [&](int error) {
        ::unlink(path.c_str());
        return systemError("save", path, error);
    };
    // Exactly the bits asked for, whatever the umask: a copy of a private file stays private
    // and one others may read stays readable.
    if (mode && ::fchmod(file.get(), static_cast<mode_t>(*mode & 0777)) != 0) return abandon(errno);
    if (!posix::writeAll(file.get(), content)) return abandon(errno);
    if (::fsync(file.get()) != 0) return abandon(errno);
    struct stat written {};
    if (::fstat(file.get(), &written) != 0) return abandon(errno);
    if (file.close() != 0) return abandon(errno);
    posix::flushFolder(parentFolder(path, PathFlavour::posix));
    return posix::factsOf(written);
}

Result<std::string> readWholeFile(const std::string& path, std::int64_t maxBytes,
                                  const std::string& tooLargeMessage, FileFacts* read) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return systemError("open", path, errno);
    struct stat facts {};
    if (::fstat(file.get(), &facts) != 0) return systemError("open", path, errno);
    if (!S_ISREG(facts.st_mode)) return fail(notARegularFile("open", path));
    if (read != nullptr) *read = posix::factsOf(facts);
    return readWholeFileThrough(facts.st_size, maxBytes, tooLargeMessage,
                                [&](char* into, std::size_t room) -> Result<std::size_t> {
                                    for (;;) {
                                        const ssize_t got = ::read(file.get(), into, room);
                                        if (got >= 0) return static_cast<std::size_t>(got);
                                        if (errno != EINTR) return systemError("read", path, errno);
                                    }
                                });
}

Result<void> createFolders(const std::string& folder) {
    struct stat facts {};
    if (::stat(folder.c_str(), &facts) == 0) {
        if (S_ISDIR(facts.st_mode)) return {};
        return systemError("create folder", folder, ENOTDIR);
    }
    const std::string parent = parentFolder(folder, PathFlavour::posix);
    if (parent != folder) {
        if (auto created = createFolders(parent); !created) return created;
    }
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        return systemError("create folder", folder, errno);
    }
    return {};
}

Result<SaveResult> replaceFileContent(const std::string& path, std::string_view content,
                                      const std::string& expected) {
    const auto target = finalTarget(path);
    if (!target) return tl::unexpected(target.error());
    const std::string folderPath = parentFolder(*target, PathFlavour::posix);
    const std::string name = lastPathElement(*target, PathFlavour::posix);
    // Names are made and replaced through the folder, so a temporary name is limited by the
    // file system's longest name only, never by the length of the whole path.
    FileDescriptor folder(::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return systemError("save", path, errno);

    struct stat old {};
    SaveTarget found;
    if (::fstatat(folder.get(), name.c_str(), &old, 0) == 0) {
        found = SaveTarget{posix::kindOf(old.st_mode), static_cast<std::uint64_t>(old.st_nlink),
                           old.st_uid == ::geteuid(),
                           ::access(folderPath.c_str(), W_OK | X_OK) == 0};
    } else if (errno != ENOENT) {
        return systemError("save", path, errno);
    } else if (!expected.empty()) {
        return SaveResult{SaveOutcome::goneFromDisk, {}};
    }
    const SaveMethod method = chooseSaveMethod(found);
    if (method == SaveMethod::refuse) return fail(notARegularFile("save", path));
    // Renaming would replace a file its owner made read-only; writing in place would not.
    if (found.kind == FileKind::regular && ::faccessat(folder.get(), name.c_str(), W_OK, 0) != 0) {
        return systemError("save", path, errno);
    }
    if (method == SaveMethod::replaceByRename) {
        auto renamed = replaceByRename(path, folder.get(), folderPath, name,
                                       found.kind == FileKind::regular ? &old : nullptr, content,
                                       expected);
        if (!renamed) return tl::unexpected(renamed.error());
        if (*renamed) return **renamed;
    }
    return posix::writeInPlace(path, folder.get(), folderPath, name, found.folderWritable, content,
                               expected);
}

}  // namespace quillion

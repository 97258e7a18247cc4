#include "core/file_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "core/file_store_posix.hpp"
#include "core/paths.hpp"
#include "core/text_buffer.hpp"

namespace quillion {
namespace posix {

tl::unexpected<Error> systemError(std::string_view action, const std::string& path, int error) {
    return fail(std::string(action) + " " + path + ": " + std::strerror(error));
}

FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::regular;
    if (S_ISDIR(mode)) return FileKind::folder;
    return FileKind::other;
}

std::string randomTag() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char digits[] = "0123456789abcdef";
    std::string tag;
    std::uint64_t bits = generator();
    for (int i = 0; i < 12; ++i, bits >>= 4) tag += digits[bits & 0xF];
    return tag;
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

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool copyAll(int from, int to) {
    char buffer[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(from, buffer, sizeof buffer, at);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::pwrite(to, buffer + done, static_cast<std::size_t>(got - done),
                                         at + done);
            if (put < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += put;
        }
        at += got;
    }
}

void flushFolder(const std::string& folder) {
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) ::fsync(directory.get());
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

// A new file beside the target, flushed and renamed over it.
Result<void> replaceByRename(const std::string& path, int folder, const std::string& folderPath,
                             const std::string& name, const struct stat* old,
                             std::string_view content) {
    std::string temporary;
    auto created = posix::createTemporaryFile(folder, name, 0644, temporary);
    if (!created) return fail("save " + path + ": " + created.error().message);
    FileDescriptor file = std::move(*created);

    const auto abandon = [&](int error) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return systemError("save", path, error);
    };
    if (old != nullptr) {
        if (::fchmod(file.get(), old->st_mode & 07777) != 0) return abandon(errno);
        // The saver owns the file (else it is written in place), so only its group may
        // change: it stays where the saver may give it the old one.
        if (::fchown(file.get(), old->st_uid, old->st_gid) != 0) {
            // Not fatal: the saved file then has the saver's group.
        }
    }
    if (!posix::writeAll(file.get(), content)) return abandon(errno);
    if (::fsync(file.get()) != 0) return abandon(errno);
    if (file.close() != 0) return abandon(errno);
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) return abandon(errno);
    // The rename itself reaches the disk only with the folder.
    posix::flushFolder(folderPath);
    return {};
}

}  // namespace

namespace {

FileFacts factsOf(const struct stat& facts) {
    return FileFacts{posix::kindOf(facts.st_mode),
                     static_cast<std::int64_t>(facts.st_size),
                     facts.st_mtim.tv_sec,
                     static_cast<std::uint64_t>(facts.st_dev),
                     static_cast<std::uint64_t>(facts.st_ino),
                     static_cast<std::int64_t>(facts.st_mtim.tv_sec) * 1'000'000'000 + facts.st_mtim.tv_nsec};
}

}  // namespace

Result<FileFacts> examinePath(const std::string& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0) return systemError("open", path, errno);
    return factsOf(facts);
}

Result<FileFacts> examineIfPresent(const std::string& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) == 0) return factsOf(facts);
    if (errno == ENOENT || errno == ENOTDIR) return FileFacts{FileKind::missing};
    return systemError("open", path, errno);
}

Result<bool> writeNewFile(const std::string& path, std::string_view content) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (file.get() < 0) {
        if (errno == EEXIST) return false;
        return systemError("save", path, errno);
    }
    const auto abandon = [&](int error) {
        ::unlink(path.c_str());
        return systemError("save", path, error);
    };
    if (!posix::writeAll(file.get(), content)) return abandon(errno);
    if (::fsync(file.get()) != 0) return abandon(errno);
    if (file.close() != 0) return abandon(errno);
    posix::flushFolder(parentFolder(path, PathFlavour::posix));
    return true;
}

Result<std::string> readWholeFile(const std::string& path, std::int64_t maxBytes,
                                  const std::string& tooLargeMessage) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return systemError("open", path, errno);
    struct stat facts {};
    if (::fstat(file.get(), &facts) != 0) return systemError("open", path, errno);
    if (!S_ISREG(facts.st_mode)) return fail(notARegularFile("open", path));
    // Sized by the file's facts so that a file that does not change is read in one call
    // into its final buffer; a file still growing goes on through the small buffer below.
    std::string content;
    if (facts.st_size > 0 && facts.st_size <= maxBytes) {
        reserveText(content, static_cast<std::size_t>(facts.st_size));
        content.resize(static_cast<std::size_t>(facts.st_size));
    }
    std::size_t filled = 0;
    char buffer[1 << 16];
    for (;;) {
        const bool sized = filled < content.size();
        char* const into = sized ? content.data() + filled : buffer;
        const std::size_t room = sized ? content.size() - filled : sizeof buffer;
        const ssize_t got = ::read(file.get(), into, room);
        if (got < 0) {
            if (errno == EINTR) continue;
            return systemError("read", path, errno);
        }
        if (got == 0) break;
        if (static_cast<std::int64_t>(filled) + got > maxBytes) return fail(tooLargeMessage);
        if (!sized) content.append(buffer, static_cast<std::size_t>(got));
        filled += static_cast<std::size_t>(got);
    }
    content.resize(filled);
    return content;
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

Result<void> replaceFileContent(const std::string& path, std::string_view content) {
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
    }
    const SaveMethod method = chooseSaveMethod(found);
    if (method == SaveMethod::refuse) return fail(notARegularFile("save", path));
    // Renaming would replace a file its owner made read-only; writing in place would not.
    if (found.kind == FileKind::regular && ::faccessat(folder.get(), name.c_str(), W_OK, 0) != 0) {
        return systemError("save", path, errno);
    }
    if (method == SaveMethod::writeInPlace) {
        return posix::writeInPlace(path, folder.get(), folderPath, name, found.folderWritable,
                                   content);
    }
    return replaceByRename(path, folder.get(), folderPath, name,
                           found.kind == FileKind::regular ? &old : nullptr, content);
}

}  // namespace quillion

#include "core/file_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "core/paths.hpp"
#include "core/text_buffer.hpp"

namespace quillion {
namespace {

tl::unexpected<Error> systemError(std::string_view action, const std::string& path, int error) {
    return fail(std::string(action) + " " + path + ": " + std::strerror(error));
}

// Closes the descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports the error a late write-back failure shows only here.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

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

std::string randomSuffix() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char digits[] = "0123456789abcdef";
    std::string suffix;
    std::uint64_t bits = generator();
    for (int i = 0; i < 12; ++i, bits >>= 4) suffix += digits[bits & 0xF];
    return suffix;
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

}  // namespace

Result<FileFacts> examinePath(const std::string& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0) return systemError("open", path, errno);
    return FileFacts{S_ISDIR(facts.st_mode), static_cast<std::int64_t>(facts.st_size),
                     facts.st_mtim.tv_sec};
}

Result<std::string> readWholeFile(const std::string& path, std::int64_t maxBytes,
                                  const std::string& tooLargeMessage) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return systemError("open", path, errno);
    // Sized by the file's facts so that a file that does not change is read in one call
    // into its final buffer; a file still growing goes on through the small buffer below.
    std::string content;
    struct stat facts {};
    if (::fstat(file.get(), &facts) == 0 && facts.st_size > 0 && facts.st_size <= maxBytes) {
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

    struct stat old {};
    const bool exists = ::stat(target->c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return systemError("save", path, EISDIR);
    // Renaming would replace a file its owner made read-only; writing in place would not.
    if (exists && ::access(target->c_str(), W_OK) != 0) return systemError("save", path, errno);

    const std::string folder = parentFolder(*target, PathFlavour::posix);
    const std::string name = lastPathElement(*target, PathFlavour::posix);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = (folder == "/" ? "" : folder) + "/." + name + "." + randomSuffix() + ".tmp";
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return systemError("save", path, errno);
    }
    if (fd < 0) return systemError("save", path, EEXIST);
    FileDescriptor file(fd);

    const auto abandon = [&](int error) {
        ::unlink(temporary.c_str());
        return systemError("save", path, error);
    };
    if (exists) {
        if (::fchmod(file.get(), old.st_mode & 07777) != 0) return abandon(errno);
        // Keeps the owner when an administrator saves someone else's file; an ordinary
        // user cannot give a file away, and then the file simply becomes theirs.
        if (::fchown(file.get(), old.st_uid, old.st_gid) != 0) {
            // Not fatal: the saved file then belongs to whoever saved it.
        }
    }
    if (!writeAll(file.get(), content)) return abandon(errno);
    if (::fsync(file.get()) != 0) return abandon(errno);
    if (file.close() != 0) return abandon(errno);
    if (::rename(temporary.c_str(), target->c_str()) != 0) return abandon(errno);

    // The rename itself reaches the disk only with the folder.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) ::fsync(directory.get());
    return {};
}

}  // namespace quillion

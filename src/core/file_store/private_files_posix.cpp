#include "core/file_store/private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "core/system/files_posix.hpp"
#include "core/paths.hpp"

namespace quillion {
namespace {

using posix::FileDescriptor;
using posix::systemError;

std::mutex reserveMutex;
int reserveDescriptor = -1;  // guarded by reserveMutex

bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

// Runs open() once more with the reserve given up when the system has no descriptor left.
// The reserve is taken back by holdDescriptorInReserve once the file is closed again.
template <typename Open>
int openWithReserve(Open open) {
    const int fd = open();
    if (fd >= 0 || !outOfDescriptors(errno)) return fd;
    std::lock_guard lock(reserveMutex);
    if (reserveDescriptor < 0) {
        errno = EMFILE;
        return -1;
    }
    ::close(reserveDescriptor);
    reserveDescriptor = -1;
    return open();
}

struct ReserveTakenBack {
    ~ReserveTakenBack() { holdDescriptorInReserve(); }
};

Result<void> makeFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0) return {};
    const int error = errno;
    struct stat facts {};
    if (error == EEXIST && ::stat(folder.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode)) {
        if ((facts.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
            return systemError("create folder", folder, errno);
        }
        return {};
    }
    return systemError("create folder", folder, error == EEXIST ? ENOTDIR : error);
}

}  // namespace

std::string userDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') return std::string(data) + "/quillion";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/quillion";
    return {};
}

Result<void> createPrivateFolder(const std::string& folder) {
    if (folder.empty() || folder == "/") return {};
    struct stat facts {};
    if (::stat(folder.c_str(), &facts) != 0 && errno == ENOENT) {
        // Only missing parents are made (private too); one already there, such as the home
        // folder or /tmp, is not this program's to narrow.
        const std::string parent = parentFolder(folder, PathFlavour::posix);
        if (::stat(parent.c_str(), &facts) != 0 && errno == ENOENT) {
            if (auto made = createPrivateFolder(parent); !made) return made;
        }
    }
    return makeFolder(folder);
}

Result<bool> writeNewPrivateFile(const std::string& path, std::string_view content) {
    const ReserveTakenBack reserve;  // once the file below is closed
    FileDescriptor file(openWithReserve([&] {
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }));
    if (file.get() < 0) {
        if (errno == EEXIST) return false;
        return systemError("save", path, errno);
    }
    const auto abandon = [&](int error) {
        ::unlink(path.c_str());
        return systemError("save", path, error);
    };
    // The mode given to open() passes through the umask, which may take from it but never add.
    if (::fchmod(file.get(), 0600) != 0) return abandon(errno);
    if (!posix::writeAll(file.get(), content)) return abandon(errno);
    if (::fsync(file.get()) != 0) return abandon(errno);
    if (file.close() != 0) return abandon(errno);
    posix::flushFolder(parentFolder(path, PathFlavour::posix));
    return true;
}

Result<void> replacePrivateFile(const std::string& path, std::string_view content) {
    const std::string temporary = path + ".new";
    ::unlink(temporary.c_str());
    auto written = writeNewPrivateFile(temporary, content);
    if (!written) return tl::unexpected(written.error());
    if (!*written) return systemError("save", temporary, EEXIST);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return systemError("save", path, error);
    }
    posix::flushFolder(parentFolder(path, PathFlavour::posix));
    return {};
}

void holdDescriptorInReserve() {
    std::lock_guard lock(reserveMutex);
    if (reserveDescriptor < 0) reserveDescriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

}  // namespace quillion

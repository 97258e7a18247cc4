#include "core/media/media_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/system/files_posix.hpp"

namespace quillion {

struct MediaFile::Handle {
    posix::FileDescriptor fd;
};

Result<MediaFile> MediaFile::open(const std::string& path) {
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer;
    // what was opened is then checked on the descriptor, not on the name, which a symbolic
    // link could point elsewhere between a check and the open.
    posix::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return posix::systemError("open", path, errno);
    struct stat facts {};
    if (::fstat(fd.get(), &facts) != 0) return posix::systemError("open", path, errno);
    if (!S_ISREG(facts.st_mode)) return fail("open " + path + ": not a regular file");
    auto handle = std::make_shared<Handle>(Handle{std::move(fd)});
    return MediaFile(std::move(handle), static_cast<std::uint64_t>(facts.st_size), path);
}

Result<std::size_t> MediaFile::readAt(std::uint64_t offset, std::span<unsigned char> buffer) const {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        const ssize_t count = ::pread(handle_->fd.get(), buffer.data() + filled, buffer.size() - filled,
                                      static_cast<off_t>(offset + filled));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return posix::systemError("read", path_, errno);
        if (count == 0) break;
        filled += static_cast<std::size_t>(count);
    }
    return filled;
}

}  // namespace quillion

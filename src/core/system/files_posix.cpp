/*
 * Carries writes and copies through partial transfers and interrupted calls until the whole is
 * done or another error stops them, and turns error numbers into messages.
 */
#include "core/system/files_posix.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

namespace quillion::posix {

tl::unexpected<Error> systemError(std::string_view action, const std::string& path, int error) {
    return fail(std::string(action) + " " + path + ": " + std::strerror(error));
}

bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take just a part of the content; the remainder goes round again.
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool copyAll(int from, int to) {
    char buffer[1 << 16];
    for (off_t at = 0;;) {
        // pread and pwrite take explicit offsets, so neither descriptor's own position is used or
        // moved.
        const ssize_t got = ::pread(from, buffer, sizeof buffer, at);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        // A short write is resumed within the block: after 1000 of 4096 bytes, the next pwrite
        // goes to at + 1000.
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

}  // namespace quillion::posix

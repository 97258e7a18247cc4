#pragma once
// POSIX helpers that the file store, the media files and the private files share:
// descriptors that close themselves, error texts, whole writes and copies.
#include <unistd.h>

#include <string>
#include <string_view>

#include "core/error.hpp"

namespace quillion::posix {

// "save /home/ann/notes.md: No space left on device".
tl::unexpected<Error> systemError(std::string_view action, const std::string& path, int error);

// Closes the descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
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

// Writes all of content at the descriptor's offset; false with errno set on failure.
bool writeAll(int fd, std::string_view content);

// Copies everything from's offset 0 on to the start of to; false with errno set on failure.
bool copyAll(int from, int to);

// Makes a new or renamed name in the folder last across a crash; best effort.
void flushFolder(const std::string& folder);

}  // namespace quillion::posix

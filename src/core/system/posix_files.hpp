#pragma once
// POSIX helpers that the file store, the media files and the private files share:
// descriptors that close themselves, error texts, and whole writes and copies.
#include <sys/types.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/file_store/file_store.hpp"
#include "core/file_store/file_store_rules.hpp"
#include "core/file_store/save_in_flight.hpp"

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

FileKind kindOf(mode_t mode);

FileFacts factsOf(const struct stat& facts);

// What a save told to expect a version finds instead: nothing when now is that version (or
// nothing was expected), else the outcome that refuses the write. now: nothing when the
// file is missing.
std::optional<SaveOutcome> notExpected(const std::optional<FileFacts>& now,
                                       const std::string& expected);

// Gives to to exactly the extended attributes from has, its ACL among them, and removes
// those it got elsewhere (a folder's default ACL); false with errno set when one could not
// be read, given or removed.
bool copyExtendedAttributes(int from, int to);

// The longest name the folder's file system takes, in bytes.
std::size_t longestNameIn(int folder);

// A new file named after finalName by temporaryName in folder, opened for reading and
// writing with the given permission bits; on success name holds its name.
Result<FileDescriptor> createTemporaryFile(int folder, std::string_view finalName, mode_t mode,
                                           std::string& name);

// Writes all of content at the descriptor's offset; false with errno set on failure.
bool writeAll(int fd, std::string_view content);

// Copies everything from's offset 0 on to the start of to; false with errno set on failure.
bool copyAll(int from, int to);

// Makes a new or renamed name in the folder last across a crash; best effort.
void flushFolder(const std::string& folder);

// Writes content over the regular file name in folder (its symbolic links already followed)
// as SaveMethod::writeInPlace says. folderWritable: the copy of the old content may lie
// beside the file; else it goes to the user's cache folder. expected as replaceFileContent
// takes it, checked on the opened file before its old content is copied and again right
// before the first byte is written.
Result<SaveResult> writeInPlace(const std::string& path, int folder, const std::string& folderPath,
                                const std::string& name, bool folderWritable,
                                std::string_view content, const std::string& expected);

}  // namespace quillion::posix

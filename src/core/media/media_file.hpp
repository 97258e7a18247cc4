#pragma once
// A local file opened to be read in parts: the preview's pictures and videos, which can be
// far too big to read whole, and which a video reads from wherever the user seeks to. One
// implementation per platform (media_file_posix.cpp, media_file_win.cpp).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/error.hpp"

namespace quillion {

class MediaFile {
public:
    // Follows symbolic links, then checks the file it opened: only a regular file opens.
    // A folder, a FIFO or a device is refused without blocking and without being read.
    static Result<MediaFile> open(const std::string& path);

    std::uint64_t size() const { return size_; }

    // Reads up to buffer.size() bytes from offset; fewer only at the end of the file.
    // Safe to call from several threads at once: each read names its own offset.
    Result<std::size_t> readAt(std::uint64_t offset, std::span<unsigned char> buffer) const;

private:
    struct Handle;
    MediaFile(std::shared_ptr<Handle> handle, std::uint64_t size, std::string path)
        : handle_(std::move(handle)), size_(size), path_(std::move(path)) {}

    std::shared_ptr<Handle> handle_;
    std::uint64_t size_ = 0;
    std::string path_;
};

}  // namespace quillion

/*
 * Reads a local file in parts through a Win32 handle. open checks the file and takes its size
 * once; readAt loops until the buffer is full or the file ends. Copies of a MediaFile share one
 * Handle, closed with the last of them.
 */
#include "core/media/media_file.hpp"

#include <windows.h>

#include <algorithm>

#include "core/system/wide_text_win.hpp"

namespace quillion {
namespace {

tl::unexpected<Error> systemError(std::string_view action, const std::string& path, DWORD error) {
    return fail(std::string(action) + " " + path + ": " + systemMessage(error));
}

}  // namespace

struct MediaFile::Handle {
    explicit Handle(HANDLE handle) : handle(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { ::CloseHandle(handle); }
    HANDLE handle;
};

Result<MediaFile> MediaFile::open(const std::string& path) {
    // Shared for writing and deleting, so that an image editor can save over the file while
    // the preview shows it.
    const HANDLE opened = ::CreateFileW(toWide(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return systemError("open", path, ::GetLastError());
    auto handle = std::make_shared<Handle>(opened);
    // Pipes and character devices can open by name too; on this return handle closes what was
    // opened.
    if (::GetFileType(opened) != FILE_TYPE_DISK) return fail("open " + path + ": not a regular file");
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(opened, &size)) return systemError("open", path, ::GetLastError());
    return MediaFile(std::move(handle), static_cast<std::uint64_t>(size.QuadPart), path);
}

Result<std::size_t> MediaFile::readAt(std::uint64_t offset, std::span<unsigned char> buffer) const {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        // The offset travels with each call, so no read depends on the shared file pointer.
        // Position 0x100000005 splits into Offset 5 and OffsetHigh 1.
        OVERLAPPED at{};
        const std::uint64_t position = offset + filled;
        at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        // ReadFile counts in 32 bits, so a 3 GiB buffer takes rounds of at most 1 GiB.
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size() - filled, 1u << 30));
        DWORD count = 0;
        if (!::ReadFile(handle_->handle, buffer.data() + filled, wanted, &count, &at)) {
            const DWORD error = ::GetLastError();
            // A read given an offset at the end can fail with this code; the bytes filled before
            // it still count.
            if (error == ERROR_HANDLE_EOF) break;
            return systemError("read", path_, error);
        }
        if (count == 0) break;
        filled += count;
    }
    return filled;
}

}  // namespace quillion

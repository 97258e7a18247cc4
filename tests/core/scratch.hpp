#pragma once
// Throw-away folders for tests that touch the disk, and small file helpers.
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/paths.hpp"
#ifdef _WIN32
#include "core/system/wide_text_win.hpp"
#endif

namespace quillion::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
// Paths made with "/" use the system's own separator.
class ScratchFolder {
public:
#ifdef _WIN32
    ScratchFolder() {
        std::random_device random;
        for (int attempt = 0; attempt < 8 && path_.empty(); ++attempt) {
            const auto candidate = std::filesystem::temp_directory_path() /
                                   ("quillion-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) path_ = toUtf8Path(candidate);
        }
    }
    std::string operator/(std::string relative) const {
        std::replace(relative.begin(), relative.end(), '/', '\\');
        return path_ + "\\" + relative;
    }
#else
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillion-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }
#endif
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(toFilesystemPath(path_), ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

#ifndef _WIN32
// A small tmpfs of its own, so a test can fill it up or make it read-only; needs the right
// to mount (root, or a user namespace).
class ScratchMount {
public:
    // Nothing when mounting is not allowed here; whyNot() says why.
    static std::optional<std::string> mount(const std::string& where, std::size_t bytes) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            return std::string("cannot mount a tmpfs at ") + where + ": " + std::strerror(errno);
        }
        return std::nullopt;
    }
    static bool makeReadOnly(const std::string& where) {
        return ::mount("tmpfs", where.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    static void unmount(const std::string& where) { ::umount2(where.c_str(), MNT_DETACH); }
};

// A Unix socket's name in the file system; false when it could not be made.
inline bool makeSocketFile(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(listener);
    return bound;
}

inline unsigned permissionsOf(const std::string& path) {
    struct stat facts {};
    ::stat(path.c_str(), &facts);
    return facts.st_mode & 07777;
}
#endif

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(toFilesystemPath(path), std::ios::binary) << content;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(toFilesystemPath(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The system's text for an error: errno's on POSIX, the Windows code's on Windows.
inline std::string systemText([[maybe_unused]] int posixError,
                              [[maybe_unused]] unsigned long windowsError) {
#ifdef _WIN32
    return systemMessage(windowsError);
#else
    return std::strerror(posixError);
#endif
}

// What each system says for the cases the tests meet.
inline std::string noSuchFileText() { return systemText(ENOENT, 2 /* ERROR_FILE_NOT_FOUND */); }
inline std::string pathThroughAFileText() { return systemText(ENOTDIR, 3 /* ERROR_PATH_NOT_FOUND */); }
inline std::string fileInTheWayOfAFolderText() { return systemText(ENOTDIR, 267 /* ERROR_DIRECTORY */); }

// Sets a file's modification time with a fraction of a second.
inline bool setModifiedAt(const std::string& path, std::time_t seconds, long nanoseconds) {
#ifdef _WIN32
    const long long steps = seconds * 10000000LL + nanoseconds / 100 + 116444736000000000LL;
    const FILETIME time{static_cast<DWORD>(steps & 0xFFFFFFFF), static_cast<DWORD>(steps >> 32)};
    const HANDLE file = ::CreateFileW(toWide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool set = ::SetFileTime(file, nullptr, nullptr, &time) != 0;
    ::CloseHandle(file);
    return set;
#else
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
#endif
}

// Sets TZ for the process; Windows takes its zone from the system's settings instead, so
// there this says no and a test of zones is skipped.
inline bool setTimeZone([[maybe_unused]] const char* zone) {
#ifdef _WIN32
    return false;
#else
    if (zone == nullptr) {
        ::unsetenv("TZ");
    } else {
        ::setenv("TZ", zone, 1);
    }
    ::tzset();
    return true;
#endif
}

// Names in a folder, sorted.
inline std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(toFilesystemPath(folder))) {
        names.push_back(toUtf8Path(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace quillion::testing

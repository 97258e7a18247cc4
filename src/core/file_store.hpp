#pragma once
// The file-system operations the document service needs, on absolute normalised paths.
// One implementation per platform (file_store_posix.cpp). Error texts name the action and
// the path, then the system's reason: "open /home/ann/notes.md: No such file or directory".
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace quillion {

struct FileFacts {
    bool isFolder = false;
    std::int64_t size = 0;
    std::time_t modifiedAt = 0;  // whole seconds; fractions dropped
};

// Follows symbolic links.
Result<FileFacts> examinePath(const std::string& path);

// The whole file; fails without reading further once it holds more than maxBytes.
Result<std::string> readWholeFile(const std::string& path, std::int64_t maxBytes,
                                  const std::string& tooLargeMessage);

// Like mkdir -p: every missing folder is created (0755 before the umask).
Result<void> createFolders(const std::string& folder);

// Replaces the file's content so that a crash or a full disk leaves either the old or the
// new content: a new file in the same folder, flushed, renamed over the target. Keeps the
// target's permission bits (a new file gets 0644 before the umask); a symbolic link stays a
// link and the file it points to is replaced. On failure no new file is left behind.
Result<void> replaceFileContent(const std::string& path, std::string_view content);

}  // namespace quillion

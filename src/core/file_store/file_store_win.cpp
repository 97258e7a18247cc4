#include "core/file_store/file_store.hpp"

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "core/file_store/file_store_rules.hpp"
#include "core/file_store/save_in_flight.hpp"
#include "core/paths.hpp"
#include "core/file_store/private_files.hpp"
#include "core/system/text_buffer.hpp"
#include "core/system/windows_files.hpp"
#include "core/system/wide_text_win.hpp"

namespace quillion {
namespace {

using windows::FileHandle;
using windows::writeAll;

tl::unexpected<Error> systemError(std::string_view action, const std::string& path, DWORD error) {
    return fail(std::string(action) + " " + path + ": " + systemMessage(error));
}

// Opened for reading facts only; follows symbolic links, and opens folders too.
FileHandle openForFacts(const std::wstring& path) {
    return FileHandle(::CreateFileW(path.c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::time_t toUnixSeconds(const FILETIME& time) {
    const long long steps = (static_cast<long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<std::time_t>((steps - 116444736000000000LL) / 10000000LL);
}

// The file a symbolic link ends at, as the system resolves it; the path itself when it is
// no link or does not exist yet.
std::string finalTarget(const std::string& path) {
    const std::wstring wide = toWide(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        return path;
    }
    FileHandle file = openForFacts(wide);
    if (!file.valid()) return path;
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(file.get(), buffer.data(),
                                                         static_cast<DWORD>(buffer.size()), 0);
        if (length == 0) return path;
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(length);
    }
    // "\\?\C:\x" and "\\?\UNC\server\share\x" back to the forms the rest of the program uses.
    if (buffer.starts_with(L"\\\\?\\UNC\\")) return "\\\\" + toUtf8(buffer.substr(8));
    if (buffer.starts_with(L"\\\\?\\")) return toUtf8(buffer.substr(4));
    return toUtf8(buffer);
}

// A name beside the target that is no longer than the target's own, so that it fits
// wherever the final name fits (the folder's name limit, the path length). Windows counts
// both in UTF-16 units, where the shared rule (temporaryName) counts UTF-8 bytes.
std::wstring temporaryNameFor(const std::wstring& finalName) {
    std::wstring name = L"~" + toWide(randomTag()) + L".tmp";
    if (name.size() > finalName.size()) name.resize(std::max<std::size_t>(finalName.size(), 2));
    return name;
}

FileKind kindOf(HANDLE file, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::folder;
    // Devices (CON, NUL, COM1) and pipes would block or never end.
    return ::GetFileType(file) == FILE_TYPE_DISK ? FileKind::regular : FileKind::other;
}

FileFacts factsOf(HANDLE file, const BY_HANDLE_FILE_INFORMATION& facts) {
    const auto size = (static_cast<std::int64_t>(facts.nFileSizeHigh) << 32) | facts.nFileSizeLow;
    const long long steps = (static_cast<long long>(facts.ftLastWriteTime.dwHighDateTime) << 32) |
                            facts.ftLastWriteTime.dwLowDateTime;
    // The change time moves on every write, also when a program sets the last-write time
    // back; a file system that keeps none gives 0.
    FILE_BASIC_INFO basic{};
    const long long changed =
        ::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)
            ? (basic.ChangeTime.QuadPart - 116444736000000000LL) * 100
            : 0;
    return FileFacts{kindOf(file, facts.dwFileAttributes),
                     size,
                     toUnixSeconds(facts.ftLastWriteTime),
                     facts.dwVolumeSerialNumber,
                     (static_cast<std::uint64_t>(facts.nFileIndexHigh) << 32) | facts.nFileIndexLow,
                     (steps - 116444736000000000LL) * 100,
                     changed};
}

}  // namespace

namespace windows {

bool writeAll(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, content.data(), chunk, &written, nullptr)) return false;
        content.remove_prefix(written);
    }
    return true;
}

}  // namespace windows

Result<FileFacts> examinePath(const std::string& path) {
    FileHandle file = openForFacts(toWide(path));
    if (!file.valid()) return systemError("open", path, ::GetLastError());
    BY_HANDLE_FILE_INFORMATION facts{};
    if (!::GetFileInformationByHandle(file.get(), &facts)) {
        return systemError("open", path, ::GetLastError());
    }
    return factsOf(file.get(), facts);
}

Result<FileFacts> examineIfPresent(const std::string& path) {
    FileHandle file = openForFacts(toWide(path));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return FileFacts{FileKind::missing};
        }
        return systemError("open", path, error);
    }
    BY_HANDLE_FILE_INFORMATION facts{};
    if (!::GetFileInformationByHandle(file.get(), &facts)) {
        return systemError("open", path, ::GetLastError());
    }
    return factsOf(file.get(), facts);
}

Result<std::optional<FileFacts>> writeNewFile(const std::string& path, std::string_view content,
                                              std::optional<unsigned>) {
    const std::wstring wide = toWide(path);
    FileHandle file(::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return std::nullopt;
        return systemError("save", path, error);
    }
    const auto abandon = [&](DWORD error) {
        file.close();
        ::DeleteFileW(wide.c_str());
        return systemError("save", path, error);
    };
    if (!writeAll(file.get(), content)) return abandon(::GetLastError());
    if (!::FlushFileBuffers(file.get())) return abandon(::GetLastError());
    // The new file takes its folder's ACL: Windows has no mode bits to copy.
    BY_HANDLE_FILE_INFORMATION facts{};
    if (!::GetFileInformationByHandle(file.get(), &facts)) return abandon(::GetLastError());
    const FileFacts written = factsOf(file.get(), facts);
    if (!file.close()) return abandon(::GetLastError());
    return written;
}

Result<std::string> readWholeFile(const std::string& path, std::int64_t maxBytes,
                                  const std::string& tooLargeMessage, FileFacts* read) {
    FileHandle file(::CreateFileW(toWide(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) return systemError("open", path, ::GetLastError());
    // Devices (CON, NUL, COM1, pipes) would block or never end.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) return fail(notARegularFile("open", path));
    if (read != nullptr) {
        BY_HANDLE_FILE_INFORMATION facts{};
        if (!::GetFileInformationByHandle(file.get(), &facts)) {
            return systemError("open", path, ::GetLastError());
        }
        *read = factsOf(file.get(), facts);
    }

    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) size.QuadPart = 0;
    return readWholeFileThrough(size.QuadPart, maxBytes, tooLargeMessage,
                                [&](char* into, std::size_t room) -> Result<std::size_t> {
                                    DWORD got = 0;
                                    if (!::ReadFile(file.get(), into,
                                                    static_cast<DWORD>(std::min<std::size_t>(room, 1u << 30)),
                                                    &got, nullptr)) {
                                        return systemError("read", path, ::GetLastError());
                                    }
                                    return static_cast<std::size_t>(got);
                                });
}

Result<void> createFolders(const std::string& folder) {
    const DWORD attributes = ::GetFileAttributesW(toWide(folder).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {};
        return systemError("create folder", folder, ERROR_DIRECTORY);
    }
    const std::string parent = parentFolder(folder, PathFlavour::windows);
    if (parent != folder) {
        if (auto created = createFolders(parent); !created) return created;
    }
    if (!::CreateDirectoryW(toWide(folder).c_str(), nullptr)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS) return systemError("create folder", folder, error);
    }
    return {};
}

namespace {

// A new file with a temporary name in folder, opened for writing and shared with no one; on
// success path holds its name. error: why none could be made.
FileHandle createTemporaryIn(const std::string& folder, const std::string& finalName,
                             DWORD attributes, SECURITY_ATTRIBUTES* security, std::wstring& path,
                             DWORD& error) {
    const std::string separator = folder.ends_with('\\') ? "" : "\\";
    error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 8 && error == ERROR_FILE_EXISTS; ++attempt) {
        path = toWide(folder + separator) + temporaryNameFor(toWide(finalName));
        FileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, security, CREATE_NEW,
                                      attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid()) return file;
        error = ::GetLastError();
    }
    return FileHandle(INVALID_HANDLE_VALUE);
}

// Only the saver may read the copy of a file's old content: it may hold what others could
// not read, and beside the file it would take the folder's wider access. Nothing (the
// folder's access) when the user's own identity cannot be had.
class ForThisUserAlone {
public:
    ForThisUserAlone() {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return;
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<char> user(size);
        wchar_t* sid = nullptr;
        if (size > 0 && ::GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
            ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
            const std::wstring rules = L"D:P(A;;FA;;;" + std::wstring(sid) + L")";
            if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(rules.c_str(), SDDL_REVISION_1,
                                                                       &descriptor_, nullptr)) {
                attributes_.lpSecurityDescriptor = descriptor_;
            }
            ::LocalFree(sid);
        }
        ::CloseHandle(token);
    }
    ForThisUserAlone(const ForThisUserAlone&) = delete;
    ForThisUserAlone& operator=(const ForThisUserAlone&) = delete;
    ~ForThisUserAlone() { ::LocalFree(descriptor_); }
    SECURITY_ATTRIBUTES* get() { return descriptor_ ? &attributes_ : nullptr; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    SECURITY_ATTRIBUTES attributes_{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
};

// The copy of the old content lies beside the file when the folder takes new names, so that
// it is found there after a crash; else in the cache folder of Quillion's data folder.
Result<FileHandle> createCopyOfOldContent(const std::string& target, std::string& copyPath) {
    const std::string name = lastPathElement(target, PathFlavour::windows);
    ForThisUserAlone security;
    std::wstring path;
    DWORD error = ERROR_SUCCESS;
    FileHandle copy = createTemporaryIn(parentFolder(target, PathFlavour::windows), name, 0,
                                        security.get(), path, error);
    if (!copy.valid() && error == ERROR_ACCESS_DENIED && !userDataFolder().empty()) {
        const std::string cache = userDataFolder() + "\\cache";
        if (auto created = createFolders(cache); !created) return tl::unexpected(created.error());
        copy = createTemporaryIn(cache, name, 0, security.get(), path, error);
    }
    if (!copy.valid()) return fail(systemMessage(error));
    copyPath = toUtf8(path);
    return copy;
}

// For a file that a rename would change (it has other names, which a new file would leave
// behind) or whose folder takes no new names. No write over a file's bytes is whole at a
// kill or a power cut: the old content goes into a copy on the disk first, and the save is
// recorded while it runs, so that the next start can tell a file left half written from the
// new text and put the copy back (finishInterruptedSaves).
Result<SaveResult> writeInPlace(const std::string& path, const std::string& target,
                                std::string_view content, const std::string& expected) {
    // Opened first, so that what is checked is the file written, whatever replaces its name.
    FileHandle file(::CreateFileW(toWide(target).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (!expected.empty() && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) {
            return SaveResult{SaveOutcome::goneFromDisk, {}};
        }
        return systemError("save", path, error);
    }
    BY_HANDLE_FILE_INFORMATION before{};
    if (!::GetFileInformationByHandle(file.get(), &before)) {
        return systemError("save", path, ::GetLastError());
    }
    const FileFacts facts = factsOf(file.get(), before);
    if (!expected.empty() && versionToken(facts) != expected) {
        return SaveResult{SaveOutcome::changedOnDisk, {}};
    }
    // Others may read but not write while this handle is open: the check above holds.
    auto old = readWholeFile(target, std::numeric_limits<std::int64_t>::max(), "");
    if (!old) return tl::unexpected(old.error());

    std::string copyPath;
    auto created = createCopyOfOldContent(target, copyPath);
    if (!created) {
        return fail("save " + path + ": no copy of its old content could be kept (" +
                    created.error().message + ")");
    }
    FileHandle copy = std::move(*created);
    const auto dropCopy = [&] { ::DeleteFileW(toWide(copyPath).c_str()); };
    // Recorded from the start, so that a kill while the old content is copied leaves no copy
    // the next start would not know of.
    const SaveInFlight::Record record{target, copyPath, {}, static_cast<std::int64_t>(content.size()),
                                      contentHash(content), facts.volume, facts.fileNumber};
    SaveInFlight inFlight = SaveInFlight::record(record, true);
    reachedSaveStep(SaveStep::copyingOldContent);
    if (!writeAll(copy.get(), *old) || !::FlushFileBuffers(copy.get()) || !copy.close()) {
        const DWORD error = ::GetLastError();
        if (copy.valid()) copy.close();
        dropCopy();
        return systemError("save", path, error);
    }
    // Marked complete, on the disk, before the first byte goes into the file.
    inFlight.markCopyComplete(record);
    reachedSaveStep(SaveStep::oldContentKept);

    // Written from the start over the old bytes, then cut: a full disk fails only past the
    // old length, where putting the old content back needs no new room.
    const auto writeFromStart = [&](std::string_view bytes) {
        LARGE_INTEGER start{};
        return ::SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) && writeAll(file.get(), bytes);
    };
    const auto cutHere = [&] { return ::SetEndOfFile(file.get()) && ::FlushFileBuffers(file.get()); };
    BY_HANDLE_FILE_INFORMATION written{};
    const bool overwritten = writeFromStart(content);
    if (overwritten) reachedSaveStep(SaveStep::writtenInPlace);
    if (overwritten && cutHere() && ::GetFileInformationByHandle(file.get(), &written)) {
        dropCopy();
        return SaveResult{SaveOutcome::written, factsOf(file.get(), written)};
    }
    const DWORD error = ::GetLastError();
    if (writeFromStart(*old) && cutHere()) {
        dropCopy();
        return systemError("save", path, error);
    }
    // The error names the copy: the next start need not tell of it again.
    inFlight.finished();
    return fail("save " + path + ": " + systemMessage(error) + "; its old content is kept in " +
                copyPath);
}

}  // namespace

Result<SaveResult> replaceFileContent(const std::string& path, std::string_view content,
                                      const std::string& expected) {
    const std::string target = finalTarget(path);
    const std::wstring wideTarget = toWide(target);

    const DWORD attributes = ::GetFileAttributesW(wideTarget.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && !expected.empty()) return SaveResult{SaveOutcome::goneFromDisk, {}};
    SaveTarget found;
    if (exists) {
        FileHandle probe = openForFacts(wideTarget);
        BY_HANDLE_FILE_INFORMATION facts{};
        if (!probe.valid() || !::GetFileInformationByHandle(probe.get(), &facts)) {
            return systemError("save", path, ::GetLastError());
        }
        found.kind = kindOf(probe.get(), attributes);
        found.links = facts.nNumberOfLinks;
    }
    const SaveMethod method = chooseSaveMethod(found);
    if (method == SaveMethod::refuse) return fail(notARegularFile("save", path));
    // Replacing would also replace a file its owner made read-only.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) {
        return systemError("save", path, ERROR_ACCESS_DENIED);
    }
    if (method == SaveMethod::writeInPlace) return writeInPlace(path, target, content, expected);

    // Given to the new file as well: not every system's ReplaceFileW carries them over.
    const DWORD keptAttributes =
        exists ? attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                               FILE_ATTRIBUTE_NOT_CONTENT_INDEXED)
               : 0;
    std::wstring temporary;
    DWORD error = ERROR_SUCCESS;
    FileHandle file = createTemporaryIn(parentFolder(target, PathFlavour::windows),
                                        lastPathElement(target, PathFlavour::windows),
                                        keptAttributes, nullptr, temporary, error);
    if (!file.valid()) {
        if (error == ERROR_ACCESS_DENIED && exists) return writeInPlace(path, target, content, expected);
        return systemError("save", path, error);
    }
    // Only for the next start to remove it when a kill leaves it here: not worth a flush.
    SaveInFlight inFlight = SaveInFlight::record({target, {}, toUtf8(temporary)}, false);

    const auto abandon = [&](DWORD error) {
        if (file.valid()) file.close();
        ::DeleteFileW(temporary.c_str());
        return systemError("save", path, error);
    };
    if (!writeAll(file.get(), content)) return abandon(::GetLastError());
    if (!::FlushFileBuffers(file.get())) return abandon(::GetLastError());
    if (!file.close()) return abandon(::GetLastError());
    // The last look before the replace: what is there must be the version the caller saw.
    if (!expected.empty()) {
        const auto now = examineIfPresent(target);
        if (!now) return abandon(ERROR_ACCESS_DENIED);
        if (now->kind == FileKind::missing || versionToken(*now) != expected) {
            ::DeleteFileW(temporary.c_str());
            return SaveResult{now->kind == FileKind::missing ? SaveOutcome::goneFromDisk
                                                             : SaveOutcome::changedOnDisk,
                              {}};
        }
    }
    reachedSaveStep(SaveStep::beforeRename);
    // An existing file keeps its attributes, owner, permissions and creation time.
    const bool replaced =
        exists ? ::ReplaceFileW(wideTarget.c_str(), temporary.c_str(), nullptr,
                                REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
               : ::MoveFileExW(temporary.c_str(), wideTarget.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!replaced) return abandon(::GetLastError());
    // ReplaceFileW leaves no handle of ours on the file that took the name: the version is
    // looked up by the name at once.
    const auto written = examinePath(target);
    if (!written) return tl::unexpected(written.error());
    return SaveResult{SaveOutcome::written, *written};
}

}  // namespace quillion

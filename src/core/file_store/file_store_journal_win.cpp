// The records of saves in flight on Windows: a record stays open, shared with no one, while
// its save runs, so that a start cannot open it until the process that holds it is gone,
// however it went (the system closes a killed process's handles).
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/file_store/file_store_rules.hpp"
#include "core/file_store/save_in_flight.hpp"
#include "core/system/wide_text_win.hpp"
#include "core/system/windows_files.hpp"

namespace quillion {

struct SaveInFlight::Lock {
    windows::FileHandle file;
};

void SaveInFlight::LockRelease::operator()(Lock* lock) const { delete lock; }

namespace journal {
namespace {

constexpr DWORD maxRecordBytes = 1 << 16;

// The record, held open with delete access and no sharing: it is the lock.
windows::FileHandle openHeld(const std::wstring& path, DWORD disposition) {
    return windows::FileHandle(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                                             nullptr, disposition,
                                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                             nullptr));
}

// Renamed through the handle: by name it could not be, as no one else may open it.
bool renameHeld(HANDLE file, const std::wstring& to) {
    const DWORD nameBytes = static_cast<DWORD>(to.size() * sizeof(wchar_t));
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->FileNameLength = nameBytes;
    std::memcpy(info->FileName, to.data(), nameBytes);
    return ::SetFileInformationByHandle(file, FileRenameInfo, info,
                                        static_cast<DWORD>(buffer.size())) != 0;
}

// The name goes when the handle closes, as nothing else has the file open.
void removeHeld(windows::FileHandle& file) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition);
    file.close();
}

// A file on a disk, neither a folder nor a link (a reparse point).
bool isRegular(HANDLE file, const BY_HANDLE_FILE_INFORMATION& facts) {
    return ::GetFileType(file) == FILE_TYPE_DISK &&
           !(facts.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

// Opened for reading its facts, itself rather than what a link points to.
windows::FileHandle openItself(const std::string& path) {
    return windows::FileHandle(::CreateFileW(
        toWide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

}  // namespace

SaveInFlight::HeldLock createLocked(const std::string& folder, std::string_view text, bool durable) {
    const std::string tag = randomTag();
    windows::FileHandle file = openHeld(toWide(folder + "\\." + tag + ".new"), CREATE_NEW);
    if (!file.valid()) return nullptr;
    if (!windows::writeAll(file.get(), text) || (durable && !::FlushFileBuffers(file.get())) ||
        !renameHeld(file.get(), toWide(folder + "\\" + tag + ".json"))) {
        removeHeld(file);
        return nullptr;
    }
    return SaveInFlight::HeldLock(new SaveInFlight::Lock{std::move(file)});
}

bool rewrite(SaveInFlight::Lock& lock, std::string_view text, bool durable) {
    LARGE_INTEGER start{};
    return ::SetFilePointerEx(lock.file.get(), start, nullptr, FILE_BEGIN) &&
           windows::writeAll(lock.file.get(), text) &&
           (!durable || ::FlushFileBuffers(lock.file.get()));
}

void remove(SaveInFlight::HeldLock lock) { removeHeld(lock->file); }

SaveInFlight::HeldLock lockAbandoned(const std::string& path, std::string& text) {
    // A save that still runs holds it: the open fails with a sharing violation.
    windows::FileHandle file = openHeld(toWide(path), OPEN_EXISTING);
    BY_HANDLE_FILE_INFORMATION facts{};
    if (!file.valid() || !::GetFileInformationByHandle(file.get(), &facts) ||
        !isRegular(file.get(), facts)) {
        return nullptr;
    }
    text.clear();
    if (facts.nFileSizeHigh == 0 && facts.nFileSizeLow <= maxRecordBytes) {
        text.resize(facts.nFileSizeLow);
        DWORD got = 0;
        if (!::ReadFile(file.get(), text.data(), facts.nFileSizeLow, &got, nullptr)) got = 0;
        text.resize(got);
    }
    return SaveInFlight::HeldLock(new SaveInFlight::Lock{std::move(file)});
}

// Who owns it the folder's access decides here; what counts is that it is still a plain file.
bool isOwnRegularFile(const std::string& path) {
    const windows::FileHandle file = openItself(path);
    BY_HANDLE_FILE_INFORMATION facts{};
    return file.valid() && ::GetFileInformationByHandle(file.get(), &facts) &&
           isRegular(file.get(), facts);
}

bool isTheFile(const std::string& path, std::uint64_t volume, std::uint64_t fileNumber) {
    const windows::FileHandle file = openItself(path);
    BY_HANDLE_FILE_INFORMATION facts{};
    return file.valid() && ::GetFileInformationByHandle(file.get(), &facts) &&
           isRegular(file.get(), facts) && facts.dwVolumeSerialNumber == volume &&
           ((static_cast<std::uint64_t>(facts.nFileIndexHigh) << 32) | facts.nFileIndexLow) ==
               fileNumber;
}

bool writeBack(const std::string& path, std::string_view content) {
    const windows::FileHandle file(::CreateFileW(toWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                                 nullptr, OPEN_EXISTING,
                                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                                 nullptr));
    return file.valid() && windows::writeAll(file.get(), content) && ::SetEndOfFile(file.get()) &&
           ::FlushFileBuffers(file.get());
}

void removeFile(const std::string& path) { ::DeleteFileW(toWide(path).c_str()); }

}  // namespace journal
}  // namespace quillion

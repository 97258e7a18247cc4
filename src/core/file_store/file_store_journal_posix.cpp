// The saves in flight, each recorded in a small file of the data folder's "saves-in-flight"
// folder while it runs and held locked by the process that runs it. A record that the next
// start finds unlocked is a save a killed Quillion did not finish: its file is put right and
// its temporaries removed.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/file_store/file_store.hpp"
#include "core/system/posix_files.hpp"
#include "core/system/private_files.hpp"

namespace quillion {
namespace posix {
namespace {

constexpr std::int64_t maxRecordBytes = 1 << 16;

std::string journalFolder() {
    const std::string data = userDataFolder();
    return data.empty() ? std::string() : data + "/saves-in-flight";
}

// Opens a record and takes its lock without waiting; nothing when its process still holds
// it, or when it finished (and removed its name) between the listing and the lock.
FileDescriptor lockAbandoned(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0 || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return FileDescriptor();
    struct stat facts {};
    if (::fstat(file.get(), &facts) != 0 || facts.st_nlink == 0 || !S_ISREG(facts.st_mode) ||
        facts.st_uid != ::geteuid()) {
        return FileDescriptor();
    }
    return file;
}

// A file this user owns, only a regular one: a name a record points at is removed or read
// only when it is still what the save made.
bool isOwnRegularFile(const std::string& path) {
    struct stat facts {};
    return ::lstat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) &&
           facts.st_uid == ::geteuid();
}

Result<std::string> readAll(const std::string& path) {
    return readWholeFile(path, std::int64_t{1} << 40, "too large");
}

// Writes content over the file in place, as the interrupted save did, so that its other
// names and its owner stay.
bool writeBack(const std::string& path, const std::string& content) {
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    return file.get() >= 0 && writeAll(file.get(), content) &&
           ::ftruncate(file.get(), static_cast<off_t>(content.size())) == 0 &&
           ::fsync(file.get()) == 0;
}

// What is to be done for an in-place save that did not finish; a notice when the user
// should know.
std::optional<std::string> finishInPlace(const SaveInFlight::Record& record) {
    // The copy goes before the record at the end of a save: without it the save was done.
    if (!isOwnRegularFile(record.copy)) return std::nullopt;
    // Killed while copying: the file itself was not written yet.
    if (!record.copyComplete) {
        ::unlink(record.copy.c_str());
        return std::nullopt;
    }
    const std::string stopped = "Quillion was stopped ";
    const auto old = readAll(record.copy);
    if (!old) {
        return stopped + "while saving " + record.file + ": its text from before that save is kept in " +
               record.copy + ".";
    }
    struct stat file {};
    if (::lstat(record.file.c_str(), &file) != 0 || !S_ISREG(file.st_mode) ||
        static_cast<std::uint64_t>(file.st_dev) != record.volume ||
        static_cast<std::uint64_t>(file.st_ino) != record.fileNumber) {
        // Moved, deleted or replaced since: what is there now is not ours to write over.
        return stopped + "while saving " + record.file +
               ", which has been moved or replaced since: its text from before that save is "
               "kept in " +
               record.copy + ".";
    }
    const auto now = readAll(record.file);
    if (now && static_cast<std::int64_t>(now->size()) == record.newSize &&
        contentHash(*now) == record.newHash) {
        ::unlink(record.copy.c_str());
        return std::nullopt;
    }
    if (now && *now == *old) {
        ::unlink(record.copy.c_str());
        return stopped + "while saving " + record.file +
               ": it still holds its text from before that save.";
    }
    const std::string halfWritten =
        stopped + "in the middle of saving " + record.file + ", which left it half written: ";
    if (!writeBack(record.file, *old)) {
        return halfWritten + "its text from before that save is kept in " + record.copy +
               "; copy it back to have the whole text.";
    }
    ::unlink(record.copy.c_str());
    return halfWritten + "its text from before that save was put back.";
}

std::optional<std::string> finish(const SaveInFlight::Record& record) {
    if (!record.copy.empty()) return finishInPlace(record);
    // A rename's temporary holds the new text that did not take the file's place, or after
    // a swap the old one that left it: either way the file is whole.
    if (!record.temporary.empty() && isOwnRegularFile(record.temporary)) {
        ::unlink(record.temporary.c_str());
    }
    return std::nullopt;
}

// Reads the record at path and finishes its save; a record that cannot be read (cut short
// by a power cut before it was whole) is passed over.
std::optional<std::string> finishRecorded(const std::string& path) {
    const auto text = readWholeFile(path, maxRecordBytes, "too large");
    if (!text) return std::nullopt;
    const auto facts = nlohmann::json::parse(*text, nullptr, false);
    if (!facts.is_object()) return std::nullopt;
    try {
        return finish(SaveInFlight::Record{facts.value("file", std::string()),
                                           facts.value("copy", std::string()),
                                           facts.value("temporary", std::string()),
                                           facts.value("newSize", std::int64_t{-1}),
                                           facts.value("newHash", std::uint64_t{0}),
                                           facts.value("volume", std::uint64_t{0}),
                                           facts.value("fileNumber", std::uint64_t{0}),
                                           facts.value("copyComplete", 0) == 1});
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;  // a field of another type: no record this program wrote
    }
}

}  // namespace

std::uint64_t contentHash(std::string_view content) {
    // FNV-1a: it tells the save's own text from a mix of two, which is all it is asked.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : content) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

namespace {

std::string recordText(const SaveInFlight::Record& record) {
    const nlohmann::json facts = {{"file", record.file},
                                  {"copy", record.copy},
                                  {"temporary", record.temporary},
                                  {"newSize", record.newSize},
                                  {"newHash", record.newHash},
                                  {"volume", record.volume},
                                  {"fileNumber", record.fileNumber},
                                  {"copyComplete", record.copyComplete ? 1 : 0}};
    return facts.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

SaveInFlight SaveInFlight::record(const Record& record, bool durable) {
    const std::string folder = journalFolder();
    if (folder.empty() || !createPrivateFolder(folder)) return SaveInFlight();
    const std::string text = recordText(record);
    // Written under a name the next start passes over, and locked, before it gets its own:
    // a record is only ever seen whole.
    const std::string tag = randomTag();
    const std::string writing = folder + "/." + tag + ".new";
    const std::string path = folder + "/" + tag + ".json";
    FileDescriptor file(::open(writing.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (file.get() < 0) return SaveInFlight();
    if (::flock(file.get(), LOCK_EX) != 0 || !writeAll(file.get(), text) ||
        (durable && ::fsync(file.get()) != 0) || ::rename(writing.c_str(), path.c_str()) != 0) {
        ::unlink(writing.c_str());
        return SaveInFlight();
    }
    if (durable) flushFolder(folder);
    SaveInFlight entry;
    entry.lock_ = std::move(file);
    entry.path_ = path;
    entry.durable_ = durable;
    return entry;
}

void SaveInFlight::markCopyComplete(Record record) {
    if (lock_.get() < 0) return;
    record.copyComplete = true;
    // Only the flag changes, from 0 to 1: written over in place at the same length, the
    // record is whole at every moment.
    const std::string text = recordText(record);
    if (::pwrite(lock_.get(), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) ||
        (durable_ && ::fsync(lock_.get()) != 0)) {
        finished();
    }
}

void SaveInFlight::finished() {
    if (lock_.get() < 0) return;
    // The name goes first: a start that opened it meanwhile finds it gone once it gets the lock.
    ::unlink(path_.c_str());
    lock_ = FileDescriptor();
}

}  // namespace posix

std::vector<std::string> finishInterruptedSaves() {
    std::vector<std::string> notices;
    const std::string folder = posix::journalFolder();
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return notices;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        const std::string path = entry.path().string();
        const bool unfinishedRecord = name.starts_with('.') && name.ends_with(".new");
        if (!name.ends_with(".json") && !unfinishedRecord) continue;
        const posix::FileDescriptor lock = posix::lockAbandoned(path);
        if (lock.get() < 0) continue;
        if (!unfinishedRecord) {
            if (auto notice = posix::finishRecorded(path)) notices.push_back(std::move(*notice));
        }
        ::unlink(path.c_str());
    }
    return notices;
}

}  // namespace quillion

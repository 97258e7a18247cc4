// The records of saves in flight on POSIX: a record is held with flock while its save runs,
// which the system lets go of when the process dies, however it dies.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/file_store/save_in_flight.hpp"
#include "core/file_store/file_store_posix.hpp"

namespace quillion {

// The flock belongs to the open file, so the descriptor must live as long as the save; the path is
// kept because unlinking needs a name.
struct SaveInFlight::Lock {
    posix::FileDescriptor file;
    std::string path;
};

void SaveInFlight::LockRelease::operator()(Lock* lock) const { delete lock; }

namespace journal {
namespace {

constexpr std::int64_t maxRecordBytes = 1 << 16;

// The whole record, read through the locked descriptor; "" when it is larger than a record.
std::string readRecord(int file) {
    // Reads at explicit offsets, so the result does not depend on the descriptor's position. A
    // read error also gives "", while a record of exactly 65536 bytes is still accepted.
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::pread(file, buffer, sizeof buffer, static_cast<off_t>(text.size()));
        if (got <= 0) return got == 0 ? text : std::string();
        text.append(buffer, static_cast<std::size_t>(got));
        if (static_cast<std::int64_t>(text.size()) > maxRecordBytes) return {};
    }
}

}  // namespace

// The record is locked and fully written under a hidden name before it is renamed to ".json", so
// whoever finds it under the final name finds it whole and already held. The lock survives the
// rename, as it is on the file and not the name. Any failure removes the hidden file and gives
// null.
SaveInFlight::HeldLock createLocked(const std::string& folder, std::string_view text,
                                                 bool durable) {
    const std::string tag = randomTag();
    const std::string writing = folder + "/." + tag + ".new";
    const std::string path = folder + "/" + tag + ".json";
    posix::FileDescriptor file(
        ::open(writing.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (file.get() < 0) return nullptr;
    if (::flock(file.get(), LOCK_EX) != 0 || !posix::writeAll(file.get(), text) ||
        (durable && ::fsync(file.get()) != 0) || ::rename(writing.c_str(), path.c_str()) != 0) {
        ::unlink(writing.c_str());
        return nullptr;
    }
    // The fsync above secures the content; the new name is an entry of the folder, which has to be
    // flushed itself.
    if (durable) posix::flushFolder(folder);
    return SaveInFlight::HeldLock(new SaveInFlight::Lock{std::move(file), path});
}

// Writes into the same file, because a new one renamed over it would not carry the lock. Nothing
// is cut: bytes beyond the end of text stay as they were. A short write counts as failure.
bool rewrite(SaveInFlight::Lock& lock, std::string_view text, bool durable) {
    return ::pwrite(lock.file.get(), text.data(), text.size(), 0) ==
               static_cast<ssize_t>(text.size()) &&
           (!durable || ::fsync(lock.file.get()) == 0);
}

// The name goes while the lock is still held; the lock is released only when the parameter is
// destroyed. lock must not be null.
void remove(SaveInFlight::HeldLock lock) { ::unlink(lock->path.c_str()); }

SaveInFlight::HeldLock lockAbandoned(const std::string& path, std::string& text) {
    posix::FileDescriptor file(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    // Does not wait: a record whose save still runs is locked, and gives null at once.
    if (file.get() < 0 || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return nullptr;
    struct stat facts {};
    // A link count of 0 means that the record was removed between the open and the lock, so its
    // save has finished.
    if (::fstat(file.get(), &facts) != 0 || facts.st_nlink == 0 || !S_ISREG(facts.st_mode) ||
        facts.st_uid != ::geteuid()) {
        return nullptr;
    }
    text = readRecord(file.get());
    return SaveInFlight::HeldLock(new SaveInFlight::Lock{std::move(file), path});
}

bool isOwnRegularFile(const std::string& path) {
    struct stat facts {};
    return ::lstat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) &&
           facts.st_uid == ::geteuid();
}

// Compares device and inode, so another file since renamed to this path is told apart. A link at
// path is not followed and gives false.
bool isTheFile(const std::string& path, std::uint64_t volume, std::uint64_t fileNumber) {
    struct stat file {};
    return ::lstat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode) &&
           static_cast<std::uint64_t>(file.st_dev) == volume &&
           static_cast<std::uint64_t>(file.st_ino) == fileNumber;
}

// Overwrites first and cuts afterwards: 10 bytes put back over a file of 25 leave 10. Without
// O_CREAT a missing file is a failure and is not made anew.
bool writeBack(const std::string& path, std::string_view content) {
    posix::FileDescriptor file(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    return file.get() >= 0 && posix::writeAll(file.get(), content) &&
           ::ftruncate(file.get(), static_cast<off_t>(content.size())) == 0 &&
           ::fsync(file.get()) == 0;
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace journal
}  // namespace quillion

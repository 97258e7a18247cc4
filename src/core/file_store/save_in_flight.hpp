#pragma once
// The saves in flight, each recorded in a small file of the data folder's "saves-in-flight"
// folder while it runs and held locked by the process that runs it. A record that the next
// start can lock is a save a killed Quillion did not finish: its file is put right and its
// temporaries removed (finishInterruptedSaves). What is the same everywhere lives in
// save_in_flight.cpp; the lock and the file operations it needs are each platform's
// (file_store_journal_posix.cpp, file_store_journal_win.cpp).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillion {

// A text's fingerprint, to tell whether a file holds exactly the text a save wrote.
std::uint64_t contentHash(std::string_view content);

// A save in flight, recorded in the user's data folder while it runs so that the next start
// can finish what a kill left. Without a data folder, or when the record cannot be written,
// it records nothing and the save goes on as it would without.
class SaveInFlight {
public:
    struct Record {
        std::string file;       // the file being saved
        std::string copy;       // written in place: the copy of its old content
        std::string temporary;  // by rename: the new file beside it
        std::int64_t newSize = -1;
        std::uint64_t newHash = 0;  // contentHash of the new text
        // Written in place: which file it is, so that another file put at its name since is
        // never taken for it.
        std::uint64_t volume = 0;
        std::uint64_t fileNumber = 0;
        // Written in place: the copy holds all of the old content, and the file may since
        // have been written.
        bool copyComplete = false;
    };
    // durable: on the disk before this returns, for a save a power cut could leave half done.
    static SaveInFlight record(const Record& record, bool durable);
    // The copy of the old content is whole (record: as it was made); as durable as the
    // record was made.
    void markCopyComplete(Record record);
    // The save is over, whichever way: the record goes.
    void finished();

    SaveInFlight();
    SaveInFlight(SaveInFlight&&) noexcept;
    SaveInFlight& operator=(SaveInFlight&& other) noexcept;
    ~SaveInFlight();

    // The record's file, held locked; each platform's own, and let go of by its own code.
    struct Lock;
    struct LockRelease {
        void operator()(Lock* lock) const;
    };
    using HeldLock = std::unique_ptr<Lock, LockRelease>;

private:
    HeldLock lock_;
    bool durable_ = false;
};

// The points between a save's steps where a test stops it (a child process killing itself,
// another file slipped in); the program itself sets no hook. The environment variable
// QUILLION_TEST_PAUSE_SAVE_AT naming a step ("written-in-place") holds the save there for a
// minute, so that a journey can kill the real program mid-save.
enum class SaveStep {
    copyingOldContent,  // in place: recorded, the copy of the old content not yet written
    oldContentKept,     // in place: the copy of the old content is on the disk
    writtenInPlace,     // in place: the new text is written over the old, not yet cut to length
    beforeRename,       // by rename: the new file is ready and the version checked
};
void setSaveStepHook(void (*hook)(SaveStep step));
void reachedSaveStep(SaveStep step);

// What each platform gives the records and the start that finishes them.
namespace journal {

// Creates the record under a name the next start passes over ("." + tag + ".new" in
// folder), locks it, writes text and only then gives it its own name (tag + ".json"), so that
// a record is only ever seen whole; nothing when any step fails (and nothing is left).
SaveInFlight::HeldLock createLocked(const std::string& folder, std::string_view text,
                                                 bool durable);
// Writes text over the record from its start; false when it could not.
bool rewrite(SaveInFlight::Lock& lock, std::string_view text, bool durable);
// Removes the record's name, then lets go of it; a start that opened it meanwhile finds it
// gone once it gets the lock.
void remove(SaveInFlight::HeldLock lock);
// Takes the lock of a record no running save holds, without waiting, and reads it into text
// (left empty when it is larger than a record ever is); nothing when a save holds it, or
// when the record finished (and lost its name) in between.
SaveInFlight::HeldLock lockAbandoned(const std::string& path, std::string& text);

// A regular file this user owns at path (not a link to one): a name a record points at is
// removed or read only when it is still what the save made.
bool isOwnRegularFile(const std::string& path);
// The regular file at path (not a link) is the one a record names by volume and number.
bool isTheFile(const std::string& path, std::uint64_t volume, std::uint64_t fileNumber);
// Writes content over the file in place, as the interrupted save did, so that its other
// names and its owner stay; synced.
bool writeBack(const std::string& path, std::string_view content);
// The file at path goes; best effort.
void removeFile(const std::string& path);

}  // namespace journal

}  // namespace quillion

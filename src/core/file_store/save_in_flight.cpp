// The records of saves in flight and how the next start finishes what a killed save left:
// the same on every platform, over the lock and file operations of journal::.
#include "core/file_store/save_in_flight.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/file_store/file_store.hpp"
#include "core/paths.hpp"
#include "core/file_store/private_files.hpp"

namespace quillion {
namespace {

std::string journalFolder() {
    const std::string data = userDataFolder();
    return data.empty() ? std::string() : toUtf8Path(toFilesystemPath(data) / "saves-in-flight");
}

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

// A record cut short by a power cut before it was whole, or one of another program, is
// nothing.
std::optional<SaveInFlight::Record> parseRecord(const std::string& text) {
    const auto facts = nlohmann::json::parse(text, nullptr, false);
    if (!facts.is_object()) return std::nullopt;
    try {
        return SaveInFlight::Record{facts.value("file", std::string()),
                                    facts.value("copy", std::string()),
                                    facts.value("temporary", std::string()),
                                    facts.value("newSize", std::int64_t{-1}),
                                    facts.value("newHash", std::uint64_t{0}),
                                    facts.value("volume", std::uint64_t{0}),
                                    facts.value("fileNumber", std::uint64_t{0}),
                                    facts.value("copyComplete", 0) == 1};
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;  // a field of another type: no record this program wrote
    }
}

Result<std::string> readAll(const std::string& path) {
    return readWholeFile(path, std::int64_t{1} << 40, "too large");
}

// What is to be done for an in-place save that did not finish; a notice when the user
// should know.
std::optional<std::string> finishInPlace(const SaveInFlight::Record& record) {
    // The copy goes before the record at the end of a save: without it the save was done.
    if (!journal::isOwnRegularFile(record.copy)) return std::nullopt;
    // Killed while copying: the file itself was not written yet.
    if (!record.copyComplete) {
        journal::removeFile(record.copy);
        return std::nullopt;
    }
    const std::string stopped = "Quillion was stopped ";
    const auto old = readAll(record.copy);
    if (!old) {
        return stopped + "while saving " + record.file + ": its text from before that save is kept in " +
               record.copy + ".";
    }
    if (!journal::isTheFile(record.file, record.volume, record.fileNumber)) {
        // Moved, deleted or replaced since: what is there now is not ours to write over.
        return stopped + "while saving " + record.file +
               ", which has been moved or replaced since: its text from before that save is "
               "kept in " +
               record.copy + ".";
    }
    const auto now = readAll(record.file);
    if (now && static_cast<std::int64_t>(now->size()) == record.newSize &&
        contentHash(*now) == record.newHash) {
        journal::removeFile(record.copy);
        return std::nullopt;
    }
    if (now && *now == *old) {
        journal::removeFile(record.copy);
        return stopped + "while saving " + record.file +
               ": it still holds its text from before that save.";
    }
    const std::string halfWritten =
        stopped + "in the middle of saving " + record.file + ", which left it half written: ";
    if (!journal::writeBack(record.file, *old)) {
        return halfWritten + "its text from before that save is kept in " + record.copy +
               "; copy it back to have the whole text.";
    }
    journal::removeFile(record.copy);
    return halfWritten + "its text from before that save was put back.";
}

std::optional<std::string> finish(const SaveInFlight::Record& record) {
    if (!record.copy.empty()) return finishInPlace(record);
    // A rename's temporary holds the new text that did not take the file's place, or after
    // a swap the old one that left it: either way the file is whole.
    if (!record.temporary.empty() && journal::isOwnRegularFile(record.temporary)) {
        journal::removeFile(record.temporary);
    }
    return std::nullopt;
}

std::atomic<void (*)(SaveStep)> saveStepHook{nullptr};

const char* stepName(SaveStep step) {
    switch (step) {
        case SaveStep::copyingOldContent: return "copying-old-content";
        case SaveStep::oldContentKept: return "old-content-kept";
        case SaveStep::writtenInPlace: return "written-in-place";
        case SaveStep::beforeRename: return "before-rename";
    }
    return "";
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

SaveInFlight::SaveInFlight() = default;
SaveInFlight::SaveInFlight(SaveInFlight&&) noexcept = default;
SaveInFlight& SaveInFlight::operator=(SaveInFlight&& other) noexcept {
    finished();
    lock_ = std::move(other.lock_);
    durable_ = other.durable_;
    return *this;
}
SaveInFlight::~SaveInFlight() { finished(); }

SaveInFlight SaveInFlight::record(const Record& record, bool durable) {
    const std::string folder = journalFolder();
    if (folder.empty() || !createPrivateFolder(folder)) return SaveInFlight();
    SaveInFlight entry;
    entry.lock_ = journal::createLocked(folder, recordText(record), durable);
    entry.durable_ = durable;
    return entry;
}

void SaveInFlight::markCopyComplete(Record record) {
    if (!lock_) return;
    record.copyComplete = true;
    // Only the flag changes, from 0 to 1: written over in place at the same length, the
    // record is whole at every moment.
    if (!journal::rewrite(*lock_, recordText(record), durable_)) finished();
}

void SaveInFlight::finished() {
    if (lock_) journal::remove(std::move(lock_));
}

void setSaveStepHook(void (*hook)(SaveStep step)) { saveStepHook.store(hook); }

void reachedSaveStep(SaveStep step) {
    if (const auto hook = saveStepHook.load()) hook(step);
    if (const char* pause = std::getenv("QUILLION_TEST_PAUSE_SAVE_AT");
        pause != nullptr && std::strcmp(pause, stepName(step)) == 0) {
        std::this_thread::sleep_for(std::chrono::minutes(1));
    }
}

std::vector<std::string> finishInterruptedSaves() {
    std::vector<std::string> notices;
    const std::string folder = journalFolder();
    if (folder.empty()) return notices;
    std::error_code error;
    std::filesystem::directory_iterator entries(toFilesystemPath(folder), error);
    if (error) return notices;
    for (const auto& entry : entries) {
        const std::string name = toUtf8Path(entry.path().filename());
        const bool unfinishedRecord = name.starts_with('.') && name.ends_with(".new");
        if (!name.ends_with(".json") && !unfinishedRecord) continue;
        std::string text;
        auto lock = journal::lockAbandoned(toUtf8Path(entry.path()), text);
        if (!lock) continue;
        if (!unfinishedRecord) {
            if (const auto record = parseRecord(text)) {
                if (auto notice = finish(*record)) notices.push_back(std::move(*notice));
            }
        }
        journal::remove(std::move(lock));
    }
    return notices;
}

}  // namespace quillion

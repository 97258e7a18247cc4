#pragma once
// Which changes of the open document's file the page hears of. The shell's watcher says that
// something happened at the path; this keeps the version of the file that the program last
// saw or wrote there, and reports only versions that someone else made, so that the
// program's own saves never look like outside changes.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "core/file_store.hpp"
#include "core/shell.hpp"

namespace quillion {

class DocumentWatch {
public:
    // report: called with the watched path, on any thread, once for each outside version.
    explicit DocumentWatch(std::function<void(const std::string& path)> report);
    DocumentWatch(const DocumentWatch&) = delete;
    DocumentWatch& operator=(const DocumentWatch&) = delete;

    // Watches path through watcher from now on ("" or no watcher: nothing). The file as it
    // is at this moment counts as seen.
    void follow(FileWatcher* watcher, const std::string& path);

    // Held around the program's own write of a path: changes seen meanwhile are the write's,
    // and the version it leaves counts as the program's own.
    class OwnWrite {
    public:
        OwnWrite(const OwnWrite&) = delete;
        OwnWrite& operator=(const OwnWrite&) = delete;
        ~OwnWrite();

    private:
        friend class DocumentWatch;
        OwnWrite(DocumentWatch& watch, std::string path);
        DocumentWatch& watch_;
        std::string path_;
    };
    [[nodiscard]] OwnWrite ownWrite(const std::string& path);

private:
    void changed(std::uint64_t generation);
    void ownWriteEnded(const std::string& path);
    // Takes the file's version now; true when it differs from the last one seen. Called
    // with mu_ held.
    bool takeNewVersion();

    std::function<void(const std::string&)> report_;
    std::mutex followMu_;
    std::mutex mu_;
    FileWatcher* watcher_ = nullptr;  // guarded by mu_
    std::string path_;                // guarded by mu_
    std::uint64_t generation_ = 0;    // guarded by mu_; a report for an earlier path is dropped
    FileFacts seen_;                  // guarded by mu_
    int ownWrites_ = 0;               // guarded by mu_: own writes of path_ under way
};

}  // namespace quillion

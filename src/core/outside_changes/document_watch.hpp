#pragma once
// Which changes of the open document's file the page hears of. The shell's watcher says that
// something happened at the path; this keeps the version of the file that the program last
// read or wrote there, and reports only versions that someone else made, so that the
// program's own saves never look like outside changes. The look at the file that a change
// asks for runs on the thread that tells of the change, which must not be a window's (a
// stuck mount would hang it), and without the lock that saves take.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "core/file_store/file_store.hpp"
#include "core/shell/shell.hpp"

namespace quillion {

class DocumentWatch {
public:
    // report: called with the watched path, on any thread, once for each outside version.
    explicit DocumentWatch(std::function<void(const std::string& path)> report);
    DocumentWatch(const DocumentWatch&) = delete;
    DocumentWatch& operator=(const DocumentWatch&) = delete;

    // Watches path through watcher from now on ("" or no watcher: nothing). The version the
    // program last read or wrote there counts as seen; a path it never did is looked at now.
    void follow(FileWatcher* watcher, const std::string& path);

    // The program read or wrote this version of path and gave it to the page.
    void known(const std::string& path, const FileFacts& version);

    // Held around the program's own write of a path: changes seen meanwhile are the write's
    // when the file is then the version it wrote (told by wrote); any other is news.
    class OwnWrite {
    public:
        OwnWrite(const OwnWrite&) = delete;
        OwnWrite& operator=(const OwnWrite&) = delete;
        ~OwnWrite();
        void wrote(const FileFacts& version) { wrote_ = version; }

    private:
        friend class DocumentWatch;
        OwnWrite(DocumentWatch& watch, std::string path);
        DocumentWatch& watch_;
        std::string path_;
        std::optional<FileFacts> wrote_;
    };
    [[nodiscard]] OwnWrite ownWrite(const std::string& path);

private:
    void changed(std::uint64_t generation);
    void ownWriteEnded(const std::string& path, const std::optional<FileFacts>& wrote);
    // Looks at the file, without mu_ held, and reports a version other than the one seen.
    void check(std::uint64_t generation);

    std::function<void(const std::string&)> report_;
    std::mutex followMu_;
    std::mutex mu_;
    FileWatcher* watcher_ = nullptr;  // guarded by mu_
    std::string path_;                // guarded by mu_
    std::uint64_t generation_ = 0;    // guarded by mu_; a report for an earlier path is dropped
    FileFacts seen_;                  // guarded by mu_
    int ownWrites_ = 0;               // guarded by mu_: own writes of path_ under way
    bool changedDuringOwnWrite_ = false;  // guarded by mu_
    std::map<std::string, FileFacts> known_;  // guarded by mu_; the latest few paths
};

}  // namespace quillion

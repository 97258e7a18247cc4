#include "core/outside_changes/document_watch.hpp"

#include <utility>

namespace quillion {
namespace {

// A file that cannot be examined counts as missing: when it can be again, that is news.
FileFacts versionAt(const std::string& path) {
    auto facts = examineIfPresent(path);
    return facts ? *facts : FileFacts{FileKind::missing};
}

// Paths the page may still watch: the document and the copies written beside it.
constexpr std::size_t knownPathsKept = 16;

}  // namespace

DocumentWatch::DocumentWatch(std::function<void(const std::string&)> report)
    : report_(std::move(report)) {}

void DocumentWatch::follow(FileWatcher* watcher, const std::string& path) {
    // Held to the end, so that of two calls at once the watcher follows the later path too.
    std::lock_guard following(followMu_);
    std::unique_lock lock(mu_);
    // Already watched: what the program saw and is writing there still holds.
    if (watcher == watcher_ && path == path_) return;
    FileWatcher* previous = std::exchange(watcher_, path.empty() ? nullptr : watcher);
    path_ = watcher_ ? path : std::string();
    const std::uint64_t generation = ++generation_;
    ownWrites_ = 0;
    changedDuringOwnWrite_ = false;
    if (!watcher_) {
        lock.unlock();
        if (previous) previous->stop();
        return;
    }
    if (const auto found = known_.find(path_); found != known_.end()) {
        seen_ = found->second;
    } else {
        seen_ = versionAt(path_);
    }
    lock.unlock();
    if (previous && previous != watcher) previous->stop();
    watcher->watch(path, [this, generation] { changed(generation); });
}

void DocumentWatch::known(const std::string& path, const FileFacts& version) {
    std::lock_guard lock(mu_);
    if (!known_.contains(path) && known_.size() >= knownPathsKept) known_.erase(known_.begin());
    known_[path] = version;
    if (!path_.empty() && path == path_ && ownWrites_ == 0) seen_ = version;
}

void DocumentWatch::changed(std::uint64_t generation) {
    {
        std::lock_guard lock(mu_);
        if (generation != generation_) return;
        if (ownWrites_ > 0) {
            changedDuringOwnWrite_ = true;
            return;
        }
    }
    check(generation);
}

void DocumentWatch::check(std::uint64_t generation) {
    std::string path;
    {
        std::lock_guard lock(mu_);
        if (generation != generation_ || ownWrites_ > 0) return;
        path = path_;
    }
    const FileFacts now = versionAt(path);
    {
        std::lock_guard lock(mu_);
        // An own write that began meanwhile decides for itself when it ends.
        if (generation != generation_ || ownWrites_ > 0 || sameVersion(now, seen_)) return;
        seen_ = now;
    }
    report_(path);
}

DocumentWatch::OwnWrite DocumentWatch::ownWrite(const std::string& path) {
    std::lock_guard lock(mu_);
    if (!path_.empty() && path == path_) ++ownWrites_;
    return OwnWrite(*this, path);
}

void DocumentWatch::ownWriteEnded(const std::string& path, const std::optional<FileFacts>& wrote) {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mu_);
        if (wrote) {
            if (!known_.contains(path) && known_.size() >= knownPathsKept) {
                known_.erase(known_.begin());
            }
            known_[path] = *wrote;
        }
        if (path_.empty() || path != path_ || ownWrites_ == 0) return;
        if (wrote) seen_ = *wrote;
        if (--ownWrites_ > 0) return;
        if (!std::exchange(changedDuringOwnWrite_, false)) return;
        generation = generation_;
    }
    // Something happened while the program wrote: its own rename, or another program's
    // write just after it. Only a version other than the one written is news.
    check(generation);
}

DocumentWatch::OwnWrite::OwnWrite(DocumentWatch& watch, std::string path)
    : watch_(watch), path_(std::move(path)) {}

DocumentWatch::OwnWrite::~OwnWrite() { watch_.ownWriteEnded(path_, wrote_); }

}  // namespace quillion

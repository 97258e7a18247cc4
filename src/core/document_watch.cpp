#include "core/document_watch.hpp"

#include <utility>

namespace quillion {
namespace {

// A file that cannot be examined counts as missing: when it can be again, that is news.
FileFacts versionAt(const std::string& path) {
    auto facts = examineIfPresent(path);
    return facts ? *facts : FileFacts{FileKind::missing};
}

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
    if (!watcher_) {
        lock.unlock();
        if (previous) previous->stop();
        return;
    }
    seen_ = versionAt(path_);
    lock.unlock();
    if (previous && previous != watcher) previous->stop();
    watcher->watch(path, [this, generation] { changed(generation); });
}

void DocumentWatch::changed(std::uint64_t generation) {
    std::string path;
    {
        std::lock_guard lock(mu_);
        if (generation != generation_) return;
        if (ownWrites_ > 0 || !takeNewVersion()) return;
        path = path_;
    }
    report_(path);
}

bool DocumentWatch::takeNewVersion() {
    const FileFacts now = versionAt(path_);
    if (sameVersion(now, seen_)) return false;
    seen_ = now;
    return true;
}

DocumentWatch::OwnWrite DocumentWatch::ownWrite(const std::string& path) {
    std::lock_guard lock(mu_);
    if (!path_.empty() && path == path_) ++ownWrites_;
    return OwnWrite(*this, path);
}

void DocumentWatch::ownWriteEnded(const std::string& path) {
    std::lock_guard lock(mu_);
    if (path_.empty() || path != path_ || ownWrites_ == 0) return;
    if (--ownWrites_ > 0) return;
    seen_ = versionAt(path_);
}

DocumentWatch::OwnWrite::OwnWrite(DocumentWatch& watch, std::string path)
    : watch_(watch), path_(std::move(path)) {}

DocumentWatch::OwnWrite::~OwnWrite() { watch_.ownWriteEnded(path_); }

}  // namespace quillion

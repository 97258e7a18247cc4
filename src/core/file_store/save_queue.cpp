/*
 * A ticket lock for each path: waitForTurn draws a number and sleeps until it is served, and the
 * returned Turn serves the next one when destroyed.
 */
#include "core/file_store/save_queue.hpp"

namespace quillion {

SaveQueue::Turn::~Turn() { queue_.finish(path_); }

SaveQueue::Turn SaveQueue::waitForTurn(const std::string& path) {
    std::unique_lock lock(mutex_);
    Line& line = lines_[path];
    const std::uint64_t ticket = line.nextTicket++;
    // std::map keeps the reference valid while other paths come and go.
    turnEnded_.wait(lock, [&] { return line.serving == ticket; });
    return Turn(*this, path);
}

std::size_t SaveQueue::pending(const std::string& path) {
    std::lock_guard lock(mutex_);
    const auto line = lines_.find(path);
    return line == lines_.end() ? 0 : line->second.nextTicket - line->second.serving;
}

bool SaveQueue::waitUntilIdle(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    return turnEnded_.wait_until(lock, deadline, [&] { return lines_.empty(); });
}

void SaveQueue::finish(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        Line& line = lines_[path];
        // With three tickets drawn, serving 2 keeps the line and serving 3 erases it, so an empty
        // map means idle.
        if (++line.serving == line.nextTicket) lines_.erase(path);
    }
    // All paths share this condition, so waking a single thread could miss the one whose turn
    // came.
    turnEnded_.notify_all();
}

}  // namespace quillion

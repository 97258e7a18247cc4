#pragma once
// Saves of one path take turns in the order they arrive, so the content of the last call is
// what stays on disk. Saves of different paths do not wait for each other.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace quillion {

class SaveQueue {
public:
    // Held while one save of a path runs; the next arrival's turn starts when it ends.
    class Turn {
    public:
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn();

    private:
        friend class SaveQueue;
        Turn(SaveQueue& queue, std::string path) : queue_(queue), path_(std::move(path)) {}
        SaveQueue& queue_;
        std::string path_;
    };

    // Blocks until every earlier arrival for path has finished.
    [[nodiscard]] Turn waitForTurn(const std::string& path);

    // How many saves of path are running or waiting.
    std::size_t pending(const std::string& path);

    // Blocks until no save of any path runs or waits (true) or deadline has passed (false).
    bool waitUntilIdle(std::chrono::steady_clock::time_point deadline);

private:
    struct Line {
        std::uint64_t nextTicket = 0;
        std::uint64_t serving = 0;
    };
    void finish(const std::string& path);

    std::mutex mutex_;
    std::condition_variable turnEnded_;
    std::map<std::string, Line> lines_;  // only paths with a save running or waiting
};

}  // namespace quillion

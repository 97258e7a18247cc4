/*
 * Checks that saves of one path run one after another while other paths go ahead. The object
 * returned by waitForTurn holds the turn until it is destroyed, and pending counts the holder as
 * well as those waiting.
 */
#include "core/file_store/save_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace quillion {
namespace {

TEST(SaveQueue, SavesOfOnePathTakeTurnsInArrivalOrder) {
    SaveQueue queue;
    std::vector<int> order;
    std::mutex orderMutex;
    std::vector<std::thread> savers;
    {
        // Held until the block ends, so all six savers have to line up behind it. It is counted
        // too, which is why the loop waits for saver + 1.
        const auto first = queue.waitForTurn("/d/a.md");
        for (int saver = 1; saver <= 6; ++saver) {
            savers.emplace_back([&, saver] {
                const auto turn = queue.waitForTurn("/d/a.md");
                std::lock_guard lock(orderMutex);
                order.push_back(saver);
            });
            // The next saver starts only once this one has its place in the line.
            while (queue.pending("/d/a.md") != static_cast<std::size_t>(saver) + 1) {
                std::this_thread::yield();
            }
        }
        // Another path does not wait behind them.
        const auto other = queue.waitForTurn("/d/b.md");
        EXPECT_TRUE(order.empty());
    }
    // Joining inside the block would deadlock: the savers cannot go on until the first turn is
    // released.
    for (auto& saver : savers) saver.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(queue.pending("/d/a.md"), 0u);
}

TEST(SaveQueue, IsIdleOnlyOnceEverySaveHasEnded) {
    SaveQueue queue;
    // Computes a new deadline at each call, 50 ms ahead.
    const auto soon = [] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(50); };
    EXPECT_TRUE(queue.waitUntilIdle(soon()));
    std::atomic<bool> release = false;
    std::thread writing([&] {
        const auto turn = queue.waitForTurn("/d/a.md");
        while (!release) std::this_thread::yield();
    });
    while (queue.pending("/d/a.md") == 0) std::this_thread::yield();
    EXPECT_FALSE(queue.waitUntilIdle(soon()));
    release = true;
    // The long deadline is only an upper limit for slow machines.
    EXPECT_TRUE(queue.waitUntilIdle(std::chrono::steady_clock::now() + std::chrono::seconds(20)));
    writing.join();
}

}  // namespace
}  // namespace quillion

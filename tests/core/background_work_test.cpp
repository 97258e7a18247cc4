/*
 * Checks that waiting for background tasks and stopping a serial queue both end at their deadline
 * when a task is blocked, using promises to hold a task and let it go at a chosen moment.
 */
#include "core/shell/background_work.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace quillion {
namespace {

using namespace std::chrono_literals;

Deadline in(std::chrono::milliseconds wait) { return std::chrono::steady_clock::now() + wait; }

TEST(BackgroundWork, WaitingForAllGivesUpAtTheDeadlineAndSucceedsOnceTheTasksReturn) {
    BackgroundWork work;
    std::promise<void> release;
    auto released = release.get_future().share();
    work.spawn([released] { released.wait(); });
    EXPECT_FALSE(work.waitForAll(in(50ms)));
    release.set_value();
    // The 10 seconds are only an upper bound; the wait ends once the released task returns.
    EXPECT_TRUE(work.waitForAll(in(10s)));
}

TEST(SerialQueue, StoppingDropsWaitingTasksAndGivesUpOnABlockedOneAtTheDeadline) {
    std::promise<void> release;
    auto released = release.get_future().share();
    std::promise<void> begun;
    std::atomic<bool> laterRan = false;
    {
        SerialQueue queue;
        queue.post([&begun, released] {
            begun.set_value();
            released.wait();
        });
        queue.post([&laterRan] { laterRan = true; });
        // Stops only once the first task is running; otherwise it could be dropped as a waiting
        // one, and nothing would block the stop.
        begun.get_future().wait();
        EXPECT_FALSE(queue.stop(in(50ms)));
        release.set_value();  // else the queue's end would wait for ever
    }
    EXPECT_FALSE(laterRan);

    SerialQueue idle;
    EXPECT_TRUE(idle.stop(in(10s)));
}

}  // namespace
}  // namespace quillion

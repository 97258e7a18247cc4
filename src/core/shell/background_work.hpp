#pragma once
// Threads the shell starts for the App (page calls, the start-up hook) and the one thread
// that runs second-launch hand-overs in order. After the window closed the shell waits for
// them a bounded time: a call blocked for good must not keep the process alive.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quillion {

using Deadline = std::chrono::steady_clock::time_point;

class BackgroundWork {
public:
    // Runs task on a new thread of its own. Thread-safe.
    void spawn(std::function<void()> task);
    // Blocks until every spawned task has returned (true) or deadline has passed (false).
    bool waitForAll(Deadline deadline);

private:
    std::mutex mu_;
    std::condition_variable idle_;
    int running_ = 0;
};

class SerialQueue {
public:
    SerialQueue();
    ~SerialQueue();  // as stop, waiting as long as the task in progress takes
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Queues task behind every task queued before it. Thread-safe.
    void post(std::function<void()> task);
    // Drops the tasks still waiting and waits until deadline for the one in progress; true
    // when the queue's thread has ended.
    bool stop(Deadline deadline);

private:
    void drain();

    std::mutex mu_;
    std::condition_variable wake_;
    std::condition_variable ended_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace quillion

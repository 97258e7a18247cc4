#pragma once
// Threads the shell starts for the App (page calls, the start-up hook) and the one thread
// that runs second-launch hand-overs in order. The shell waits for all of them before it
// lets the App and itself go, so no thread outlives what it uses.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quillion::gtk {

class BackgroundWork {
public:
    // Runs task on a new thread of its own. Thread-safe.
    void spawn(std::function<void()> task);
    // Blocks until every spawned task has returned.
    void waitForAll();

private:
    std::mutex mu_;
    std::condition_variable idle_;
    int running_ = 0;
};

class SerialQueue {
public:
    SerialQueue();
    ~SerialQueue();  // finishes the task in progress, drops the ones still waiting
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Queues task behind every task queued before it. Thread-safe.
    void post(std::function<void()> task);

private:
    void drain();

    std::mutex mu_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace quillion::gtk

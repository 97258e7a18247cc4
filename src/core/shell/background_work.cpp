/*
 * Runs tasks on detached threads that are only counted, or one after another on a single thread.
 * Both kinds can be waited for up to a deadline.
 */
#include "core/shell/background_work.hpp"

namespace quillion {

void BackgroundWork::spawn(std::function<void()> task) {
    {
        std::lock_guard lock(mu_);
        // Counted before the thread starts, so waitForAll cannot miss it.
        ++running_;
    }
    std::thread([this, task = std::move(task)] {
        task();
        std::lock_guard lock(mu_);
        if (--running_ == 0) {
            // Notified under the lock: once it is released, a waiter may return and destroy this
            // object.
            idle_.notify_all();
        }
    }).detach();
}

bool BackgroundWork::waitForAll(Deadline deadline) {
    std::unique_lock lock(mu_);
    return idle_.wait_until(lock, deadline, [this] { return running_ == 0; });
}

SerialQueue::SerialQueue() : thread_([this] { drain(); }) {}

SerialQueue::~SerialQueue() {
    // A stop that succeeded has already joined the thread.
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void SerialQueue::post(std::function<void()> task) {
    {
        std::lock_guard lock(mu_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

bool SerialQueue::stop(Deadline deadline) {
    std::unique_lock lock(mu_);
    stopping_ = true;
    tasks_.clear();
    wake_.notify_all();
    if (!ended_.wait_until(lock, deadline, [this] { return finished_; })) {
        // The thread stays joinable, and the destructor then waits for it.
        return false;
    }
    lock.unlock();
    thread_.join();
    return true;
}

void SerialQueue::drain() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mu_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (stopping_) {
                finished_ = true;
                ended_.notify_all();
                return;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs without the lock, so a task may post further tasks.
        task();
    }
}

}  // namespace quillion

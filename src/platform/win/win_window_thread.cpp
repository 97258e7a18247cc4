/*
 * Hands work from any thread to the window's thread through a queue guarded by one mutex. post()
 * queues and wakes the window, runQueued() empties the queue there, and detach() closes it.
 */
#include "platform/win/win_window_thread.hpp"

namespace quillion::win {

void WindowThread::attach(HWND window) {
    std::lock_guard lock(mu_);
    window_ = window;
    threadId_ = ::GetCurrentThreadId();
}

void WindowThread::detach() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mu_);
        window_ = nullptr;
        // Swapped out so the tasks are destroyed after the lock is released; a destructor that
        // posts would otherwise deadlock.
        dropped.swap(tasks_);
    }
}

bool WindowThread::post(std::function<void()> task) {
    std::lock_guard lock(mu_);
    if (window_ == nullptr) return false;
    const bool first = tasks_.empty();
    tasks_.push_back(std::move(task));
    // One message wakes the thread for everything queued until it runs.
    if (first) ::PostMessageW(window_, runQueuedMessage, 0, 0);
    return true;
}

void WindowThread::runQueued() {
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mu_);
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs unlocked, so a task may post or even destroy the window.
        task();
    }
}

bool WindowThread::isWindowThread() const {
    std::lock_guard lock(mu_);
    return threadId_ == ::GetCurrentThreadId();
}

}  // namespace quillion::win

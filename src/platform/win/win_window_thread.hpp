#pragma once
// The one thread that owns the window: work from other threads is queued and the window is
// told with a posted message, the way the GTK side hops with g_idle_add.
#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

namespace quillion::win {

inline constexpr UINT runQueuedMessage = WM_APP + 1;

class WindowThread {
public:
    // Called on the window's thread once the window exists; from then on posts are delivered.
    void attach(HWND window);
    // Called on the window's thread when the window goes away: queued work is dropped (a
    // task's captures are destroyed, which settles any promise it holds) and later posts are
    // refused.
    void detach();

    // Queues task to run on the window's thread, in the order queued. Thread-safe. False
    // when there is no window (the task is dropped).
    bool post(std::function<void()> task);
    // Runs what is queued; the window procedure calls it on runQueuedMessage.
    void runQueued();

    bool isWindowThread() const;

private:
    mutable std::mutex mu_;
    HWND window_ = nullptr;  // guarded by mu_
    DWORD threadId_ = 0;     // guarded by mu_
    std::deque<std::function<void()>> tasks_;  // guarded by mu_
};

}  // namespace quillion::win

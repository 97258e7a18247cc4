#pragma once
// The one thread that may touch GTK and WebKit: the one running the default main loop.
#include <functional>

namespace quillion::gtk {

// Queues task to run on the main loop, later, in the order queued. Callable from any thread.
void runOnMainThread(std::function<void()> task);

bool isMainThread();

}  // namespace quillion::gtk

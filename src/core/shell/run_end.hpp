#pragma once
// How a desktop shell's run ends, the same for every shell.
#include <chrono>

#include "core/error.hpp"

namespace quillion {

// How long, once the window has closed, the shell waits for calls still running (a save
// that is finishing) before it gives up on them.
inline constexpr std::chrono::seconds shutdownGrace{3};

// How long, once shutdownGrace has run out, the process still waits for a save that is
// writing before it ends regardless (a file system that never answers).
inline constexpr std::chrono::seconds savesFinishGrace{30};

struct RunEnd {
    Result<void> result;  // an error when the shell could not start or the page crashed
    // A call was still running when shutdownGrace ran out, blocked for good: it still uses
    // the App and the shell, so the process must end without destroying them.
    bool callsStillRunning = false;
};

}  // namespace quillion

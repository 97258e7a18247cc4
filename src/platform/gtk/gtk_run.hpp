#pragma once
// Runs the desktop shell for the App until its window closes.
#include <chrono>

#include "core/app.hpp"
#include "core/error.hpp"

namespace quillion::gtk {

// How long, once the window has closed, the shell waits for calls still running (a save
// that is finishing) before it gives up on them.
inline constexpr std::chrono::seconds shutdownGrace{3};

struct RunEnd {
    Result<void> result;  // an error when the shell could not start or the page crashed
    // A call was still running when shutdownGrace ran out, blocked for good: it still uses
    // the App and the shell, so the process must end without destroying them.
    bool callsStillRunning = false;
};

// argc/argv: the process's own, handed to a running instance when this is a later launch.
// Environment: QUILLION_INSPECTOR=1 allows the web inspector; QUILLION_AUTOMATION=1 lets
// WebKitWebDriver drive the window (and runs this process on its own).
RunEnd Run(App& app, int argc, char** argv);

}  // namespace quillion::gtk

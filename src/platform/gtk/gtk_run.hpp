#pragma once
// Runs the desktop shell for the App until its window closes.
#include "core/app.hpp"
#include "core/shell/run_end.hpp"

namespace quillion::gtk {

// argc/argv: the process's own, handed to a running instance when this is a later launch;
// with --version it prints versionText() and ends without opening a window.
// Environment: QUILLION_INSPECTOR=1 allows the web inspector; QUILLION_AUTOMATION=1 lets
// WebKitWebDriver drive the window (and runs this process on its own).
RunEnd Run(App& app, int argc, char** argv);

}  // namespace quillion::gtk

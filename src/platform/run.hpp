#pragma once
// The desktop shell's entry for main: defined by the one shell an executable is built on
// (platform/gtk/gtk_run.cpp, platform/win/win_run.cpp), so the program's entry is the same
// on every system.
#include <string>
#include <vector>

#include "core/app.hpp"
#include "core/shell/run_end.hpp"

namespace quillion {

// The command line after the program's name, as UTF-8 whatever the system's code page.
// argc/argv: main's own.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Runs the shell for app until its window closes; a later launch hands its command line to
// the running instance instead. log: the program's standard log, for what the shell reports
// without failing.
RunEnd runShell(App& app, int argc, char** argv, void (*log)(const std::string&));

}  // namespace quillion

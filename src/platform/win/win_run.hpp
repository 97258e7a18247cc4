#pragma once
// Runs the Windows desktop shell for the App until its window closes.
#include <string>
#include <vector>

#include "core/app.hpp"
#include "core/shell/run_end.hpp"

namespace quillion::win {

// args: the command line after the program's name, handed to a running instance when this
// is a later launch (Run then ends at once, without an error). log: the program's standard
// log, for what the shell reports without failing.
RunEnd Run(App& app, const std::vector<std::string>& args, void (*log)(const std::string&));

// The command line after the program's name, as UTF-8, whatever the code page.
std::vector<std::string> commandLineArguments();

}  // namespace quillion::win

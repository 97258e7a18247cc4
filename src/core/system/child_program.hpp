#pragma once
// Runs a program found on the PATH with an argument vector (never through a shell), hands it
// a text on its standard input and keeps what it writes to its standard error.
#include <optional>
#include <string>
#include <vector>

#include "core/error.hpp"

namespace quillion {

struct ChildProgramRun {
    int exitCode = 0;
    std::string errorOutput;
};

// arguments[0] is the program's name, looked up on the PATH; its standard output is thrown
// away. Nothing when no such program is on the PATH; an error when it could not be started
// or waited for.
Result<std::optional<ChildProgramRun>> runChildProgram(const std::vector<std::string>& arguments,
                                                       const std::string& input);

}  // namespace quillion

// Process entry of the quillion executable: builds the App from the page compiled into the
// program, runs the window until it closes, and logs a fatal error (a failed start, the
// page's web process ending under it, unsaved edits a close could not keep) before ending
// with status 1.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "core/app.hpp"
#include "core/command_line.hpp"
#include "core/embedded_tree.hpp"
#include "core/program_files.hpp"
#include "core/system/local_time.hpp"
#include "core/shell/run_end.hpp"
#include "platform/run.hpp"

namespace {

// One line on standard error: local "YYYY/MM/DD HH:MM:SS text".
void logLine(const std::string& text) {
    const quillion::LocalTime now = quillion::toLocalTime(std::time(nullptr));
    std::fprintf(stderr, "%04d/%02d/%02d %02d:%02d:%02d %s\n", now.year, now.month, now.day,
                 now.hour, now.minute, now.second, text.c_str());
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = quillion::commandLineArguments(argc, argv);
    const quillion::CommandLine command = quillion::readCommandLine(args);
    if (command.action == quillion::CommandLineAction::help) {
        std::fputs(quillion::helpText().c_str(), stdout);
        return 0;
    }
    if (command.action == quillion::CommandLineAction::unknownOption) {
        std::fprintf(stderr, "%s\n", quillion::unknownOptionText(command.option).c_str());
        return 2;
    }
    const quillion::EmbeddedTree embedded(quillion::programFiles());
    auto app = quillion::App::New(embedded, args);
    if (!app) {
        logLine(app.error().message);
        return 1;
    }
    const auto ended = quillion::runShell(**app, argc, argv, logLine);
    if (!ended.result) {
        logLine(ended.result.error().message);
    }
    int status = ended.result ? 0 : 1;
    if (ended.callsStillRunning) {
        // The window is gone and a call never returned: end without destroying what it still
        // uses. A save still writing is let finish first: a file written in place would be
        // left cut short, its old content in a hidden copy nothing points to.
        if (!app.value()->WaitForSavesToFinish(std::chrono::steady_clock::now() + quillion::savesFinishGrace)) {
            logLine("a save was still writing when Quillion had to end: check the file it was saving");
            status = 1;
        }
        std::fflush(stderr);
        std::_Exit(status);
    }
    return status;
}

// Process entry of the quillion executable: builds the App from the page compiled into the
// program, runs the window until it closes, and logs a fatal error (a failed start, or the
// page's web process ending under it) before ending with status 1.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "core/app.hpp"
#include "core/embedded_tree.hpp"
#include "platform/gtk/gtk_run.hpp"

namespace quillion {
// The files compiled into this executable; defined by the build (see cmake/Gtk.cmake).
std::span<const EmbeddedFile> programFiles();
}  // namespace quillion

namespace {

// One line on standard error: local "YYYY/MM/DD HH:MM:SS text".
void logLine(const std::string& text) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &local);
    std::fprintf(stderr, "%s %s\n", stamp, text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const quillion::EmbeddedTree embedded(quillion::programFiles());
    auto app = quillion::App::New(embedded, args);
    if (!app) {
        logLine(app.error().message);
        return 1;
    }
    const auto ended = quillion::gtk::Run(**app, argc, argv);
    if (!ended.result) {
        logLine(ended.result.error().message);
    }
    const int status = ended.result ? 0 : 1;
    if (ended.callsStillRunning) {
        // The window is gone and a call never returned: end now, without destroying what it
        // still uses. Saves are atomic, so a call cut short leaves no half-written file.
        std::fflush(stderr);
        std::_Exit(status);
    }
    return status;
}

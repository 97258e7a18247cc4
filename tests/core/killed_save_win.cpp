// A save that kills its own process at one of its steps, as the task manager or a power cut
// would stop it: quillion_killed_save <step number> <path> <content> <expected version>.
// Ends with 0 when the save ended without reaching the step; killed, its exit code is
// killedExitCode of killed_save_win.hpp.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "core/file_store/file_store.hpp"
#include "core/file_store/save_in_flight.hpp"
#include "core/system/wide_text_win.hpp"
#include "killed_save_win.hpp"

namespace {

quillion::SaveStep stopAt = quillion::SaveStep::beforeRename;

void killAtStep(quillion::SaveStep step) {
    if (step == stopAt) ::TerminateProcess(::GetCurrentProcess(), quillion::testing::killedExitCode);
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (args == nullptr || count != 5) return 2;
    stopAt = static_cast<quillion::SaveStep>(std::stoi(args[1]));
    quillion::setSaveStepHook(killAtStep);
    (void)quillion::replaceFileContent(quillion::toUtf8(args[2]), quillion::toUtf8(args[3]),
                                       quillion::toUtf8(args[4]));
    return 0;
}

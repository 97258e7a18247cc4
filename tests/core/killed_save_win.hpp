#pragma once
// Runs a save in a child process (quillion_killed_save, beside the tests) that kills itself
// at a given step, so that a test can look at what a kill leaves.
#include <windows.h>

#include <filesystem>
#include <string>

#include "core/file_store/save_in_flight.hpp"
#include "core/system/wide_text_win.hpp"

namespace quillion::testing {

// The exit code of a child killed at its step.
constexpr UINT killedExitCode = 137;

// Saves content to path in the child, which kills itself at step; true when it did. The
// texts must hold no double quote: they go on its command line as they are.
inline bool saveKilledAt(SaveStep step, const std::string& path, const std::string& content,
                         const std::string& expected = {}) {
    wchar_t self[MAX_PATH] = {};
    if (::GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) return false;
    const std::wstring child =
        (std::filesystem::path(self).parent_path() / L"quillion_killed_save.exe").wstring();
    std::wstring line = L"\"" + child + L"\" " + std::to_wstring(static_cast<int>(step)) + L" \"" +
                        toWide(path) + L"\" \"" + toWide(content) + L"\" \"" + toWide(expected) +
                        L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(child.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        return false;
    }
    DWORD code = 0;
    const bool ended = ::WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0 &&
                       ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return ended && code == killedExitCode;
}

}  // namespace quillion::testing

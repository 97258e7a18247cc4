/*
 * Lets a later launch find the running instance and pass its command line over. SingleInstanceLock
 * tells whether another process holds the session's mutex; handOverToRunningInstance packs the
 * arguments and working directory as JSON into a WM_COPYDATA message, and readHandOver unpacks it
 * in the receiver. The lock must live as long as the instance, since destroying it lets the next
 * launch become the first.
 */
#include "platform/win/win_single_instance.hpp"

#include <nlohmann/json.hpp>

#include "core/system/wide_text_win.hpp"
#include "platform/win/win_window.hpp"

namespace quillion::win {
namespace {

// Marks a WM_COPYDATA as ours ("QLHO"); any other sender's data is ignored.
constexpr ULONG_PTR handOverTag = 0x514C484F;
// How long a later launch waits for a running instance that does not answer.
constexpr UINT handOverTimeoutMs = 5000;

}  // namespace

SingleInstanceLock::SingleInstanceLock() {
    // "Local\" keeps the lock to this logon session.
    const std::wstring name = std::wstring(L"Local\\") + singleInstanceId;
    mutex_ = ::CreateMutexW(nullptr, TRUE, name.c_str());
    // The last error must be read straight after CreateMutexW, as later calls may overwrite it.
    // When the mutex cannot be created at all, heldElsewhere_ stays false and the launch counts as
    // the first.
    heldElsewhere_ = mutex_ != nullptr && ::GetLastError() == ERROR_ALREADY_EXISTS;
}

SingleInstanceLock::~SingleInstanceLock() {
    if (mutex_ == nullptr) return;
    // Only the thread that owns a mutex can release it, so the lock is to be destroyed on the
    // thread that made it.
    if (!heldElsewhere_) ::ReleaseMutex(mutex_);
    ::CloseHandle(mutex_);
}

bool handOverToRunningInstance(const std::vector<std::string>& args,
                               void (*log)(const std::string&)) {
    const HWND running = ::FindWindowW(windowClassName, nullptr);
    if (running == nullptr) return false;
    const DWORD length = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(length, L'\0');
    if (length == 0 || ::GetCurrentDirectoryW(length, folder.data()) == 0) {
        log("Failed to get working directory: " + systemMessage(::GetLastError()));
        return false;
    }
    // The first call's length includes the terminator, which is cut off here: C:\Work gives 8, and
    // 7 characters stay.
    folder.resize(length - 1);
    const std::string message =
        nlohmann::json{{"args", args}, {"workingDirectory", toUtf8(folder)}}.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The size leaves out the terminator, so the receiver must go by cbData. message has to live
    // until the send returns.
    COPYDATASTRUCT data{handOverTag, static_cast<DWORD>(message.size()),
                        const_cast<char*>(message.data())};
    // The running instance must be able to come to the front when it handles the message.
    DWORD processId = 0;
    ::GetWindowThreadProcessId(running, &processId);
    ::AllowSetForegroundWindow(processId);
    DWORD_PTR answer = FALSE;
    return ::SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                 SMTO_ABORTIFHUNG, handOverTimeoutMs, &answer) != 0 &&
           answer == TRUE;
}

std::optional<HandOver> readHandOver(const COPYDATASTRUCT& data) {
    if (data.dwData != handOverTag || data.lpData == nullptr) return std::nullopt;
    // With exceptions off, malformed text yields a discarded value, which is not an object and so
    // is refused below.
    const auto message = nlohmann::json::parse(static_cast<const char*>(data.lpData),
                                               static_cast<const char*>(data.lpData) + data.cbData,
                                               nullptr, false);
    if (!message.is_object()) return std::nullopt;
    const auto args = message.find("args");
    const auto folder = message.find("workingDirectory");
    if (args == message.end() || !args->is_array() || folder == message.end() || !folder->is_string()) {
        return std::nullopt;
    }
    HandOver handOver;
    for (const auto& arg : *args) {
        if (!arg.is_string()) return std::nullopt;
        handOver.args.push_back(arg.get<std::string>());
    }
    handOver.workingDirectory = folder->get<std::string>();
    return handOver;
}

}  // namespace quillion::win

#pragma once
// One running instance per logon session: a later launch hands its arguments and working
// directory to the running one's window and ends.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace quillion::win {

inline constexpr const wchar_t* singleInstanceId = L"Quillion-Markdown-Editor-Viewer-9ad7f2b4";

struct HandOver {
    std::vector<std::string> args;
    std::string workingDirectory;
};

class SingleInstanceLock {
public:
    // Takes the session's lock, or learns that another process holds it.
    SingleInstanceLock();
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    bool heldElsewhere() const { return heldElsewhere_; }

private:
    HANDLE mutex_ = nullptr;
    bool heldElsewhere_ = false;
};

// Sends args and this process's working directory to the running instance's window. False
// when that window cannot be found or does not take it, or the working directory cannot
// be read (logged as "Failed to get working directory: ..."): then this process goes on
// as an instance of its own.
bool handOverToRunningInstance(const std::vector<std::string>& args,
                               void (*log)(const std::string&));

// The hand-over in a WM_COPYDATA message, or nothing when it is not one.
std::optional<HandOver> readHandOver(const COPYDATASTRUCT& data);

}  // namespace quillion::win

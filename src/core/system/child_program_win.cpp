/*
 * Finds the program on the PATH and starts it with CreateProcessW and redirected standard handles.
 * A second thread writes the input while the calling thread collects the error output; then the
 * writer is joined and the exit code fetched. Handle closes what a return leaves open, and its
 * reset closes pipe ends earlier, where the other side waits for that.
 */
#include "core/system/child_program.hpp"

#include <algorithm>
#include <thread>

#include "core/system/wide_text_win.hpp"

namespace quillion {
namespace {

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    void reset() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = nullptr;
    }
    HANDLE get() const { return handle_; }
    HANDLE* out() { return &handle_; }

private:
    HANDLE handle_ = nullptr;
};

// One argument quoted as the C runtime's command line parser reads it back.
std::wstring quoted(const std::wstring& argument) {
    // An empty argument has to be quoted, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // The parser treats backslashes specially only before a quote. One backslash and a quote
        // thus become three backslashes and the quote, while the one in a\b stays single.
        result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    // Trailing backslashes are doubled because the closing quote follows them; a single one would
    // turn that quote into a literal character.
    result.append(backslashes * 2, L'\\');
    return result + L"\"";
}

Error lastError(const std::string& what) { return Error{what + ": " + systemMessage(GetLastError())}; }

}  // namespace

Result<std::optional<ChildProgramRun>> runChildProgram(const std::vector<std::string>& arguments,
                                                       const std::string& input) {
    const std::wstring name = toWide(arguments.at(0));
    // Only the PATH's folders: the default search would look in the current folder first,
    // where anyone's file of that name could be.
    std::wstring path(GetEnvironmentVariableW(L"PATH", nullptr, 0), L'\0');
    if (path.empty()) return std::nullopt;
    // The size from the first call counts the terminating null and the result of the second does
    // not, so this trims it off.
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size())));
    wchar_t found[MAX_PATH];
    if (SearchPathW(path.c_str(), name.c_str(), L".exe", MAX_PATH, found, nullptr) == 0) return std::nullopt;

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle inputRead, inputWrite, errorRead, errorWrite;
    if (!CreatePipe(inputRead.out(), inputWrite.out(), &inherited, 0) ||
        !CreatePipe(errorRead.out(), errorWrite.out(), &inherited, 0)) {
        return tl::unexpected(lastError("could not make a pipe for " + arguments[0]));
    }
    // Only the child's ends are handed down.
    SetHandleInformation(inputWrite.get(), HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errorRead.get(), HANDLE_FLAG_INHERIT, 0);
    Handle nothing(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr));

    std::wstring commandLine;
    for (const std::string& argument : arguments) {
        if (!commandLine.empty()) commandLine += L' ';
        commandLine += quoted(toWide(argument));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inputRead.get();
    startup.hStdOutput = nothing.get();
    startup.hStdError = errorWrite.get();
    PROCESS_INFORMATION process{};
    // found decides which program runs, so the command line's first word serves just as its
    // argv[0]. CreateProcessW may modify the command line, hence the writable data().
    if (!CreateProcessW(found, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process)) {
        return tl::unexpected(lastError("could not start " + arguments[0]));
    }
    Handle processHandle(process.hProcess);
    Handle threadHandle(process.hThread);
    // The child holds its own copies now. Were errorWrite kept open here, ReadFile below would
    // never report the end of the error output.
    inputRead.reset();
    errorWrite.reset();
    nothing.reset();

    // Written from a thread of its own while this one reads: either pipe may fill first.
    std::thread writer([&] {
        DWORD written = 0;
        std::size_t done = 0;
        while (done < input.size()) {
            const auto chunk = static_cast<DWORD>(std::min<std::size_t>(input.size() - done, 1 << 16));
            if (!WriteFile(inputWrite.get(), input.data() + done, chunk, &written, nullptr)) break;
            done += written;
        }
        // Closing the write end is what shows the child the end of its input, also after a failed
        // write.
        inputWrite.reset();
    });
    ChildProgramRun run;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(errorRead.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        run.errorOutput.append(buffer, read);
    }
    // The writer uses locals of this function by reference, so it must end before they go.
    writer.join();
    WaitForSingleObject(processHandle.get(), INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(processHandle.get(), &exitCode);
    run.exitCode = static_cast<int>(exitCode);
    return run;
}

}  // namespace quillion

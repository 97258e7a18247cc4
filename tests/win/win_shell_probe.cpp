// The Win32 shell without a web view, for tests under wine: the real window, message loop,
// single-instance hand-over, dialogs and close path, each reporting what happened as one
// line on standard output.
//   win_shell_probe window [args...]           the window; a later launch hands over, and
//                                              a hand-over starting with "quit" closes it
//   win_shell_probe close-unanswered           closes while the page never finishes
//   win_shell_probe close-answered             closes while the page finishes at once
//   win_shell_probe close-lost                 closes after telling of edits the page lost
//   win_shell_probe open-dialog                 the open dialog, then quits
//   win_shell_probe save-dialog <folder> <name> the save dialog, then quits; each question
//                                              the program asks on the way is reported
//   win_shell_probe print-pdf <folder>          a PDF export into folder, then quits
//   win_shell_probe print-dialog                a print through the dialog, then quits; both
//                                              with a stand-in for the web view's printer
#include <windows.h>
// After windows.h, which they build on.
#include <objbase.h>
#include <shlwapi.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/paths.hpp"
#include "core/system/wide_text_win.hpp"
#include "platform/win/win_loss_message.hpp"
#include "platform/win/win_run.hpp"
#include "platform/win/win_shell.hpp"
#include "platform/win/win_single_instance.hpp"
#include "platform/win/win_window.hpp"

namespace {

using namespace quillion;
using namespace quillion::win;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void logLine(const std::string& text) { say("log: " + text); }

void report(const Result<std::string>& answer) {
    if (!answer) {
        say("error: " + answer.error().message);
    } else if (answer->empty()) {
        say("cancelled");
    } else {
        say("answer: " + *answer);
    }
}

// The text of a message box of this process, "" for any other window. 0xFFFF is the
// identifier of a message box's text.
std::string messageBoxText(HWND window) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t className[16] = {};
    if (process != ::GetCurrentProcessId() || !::IsWindowVisible(window) ||
        ::GetClassNameW(window, className, 16) == 0 || std::wstring(className) != L"#32770") {
        return {};
    }
    wchar_t text[1024] = {};
    ::GetDlgItemTextW(window, 0xFFFF, text, 1024);
    std::string line = toUtf8(text);
    for (char& c : line) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return line;
}

// Reports every message box the process shows, once, as "question: <text>", until stopped:
// the save dialog's question is a window of its own, whose text xdotool cannot read.
void reportQuestions(const std::atomic<bool>& stop) {
    HWND reported = nullptr;
    while (!stop) {
        std::pair<HWND, std::string> found{nullptr, {}};
        ::EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* found = reinterpret_cast<std::pair<HWND, std::string>*>(data);
                found->second = messageBoxText(window);
                if (found->second.empty()) return TRUE;
                found->first = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        if (found.first != nullptr && found.first != reported) say("question: " + found.second);
        reported = found.first;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace

int main() {
    const std::vector<std::string> args = commandLineArguments();
    const std::string mode = args.empty() ? "window" : args[0];
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    const SingleInstanceLock lock;
    if (lock.heldElsewhere() && handOverToRunningInstance(args, logLine)) {
        say("handed over");
        return 0;
    }

    WindowThread thread;
    WindowEvents events;
    if (mode == "close-unanswered") events.askPageToFinish = [](std::function<void()>) {};
    if (mode == "close-answered") events.askPageToFinish = [](std::function<void()> done) { done(); };
    MainWindow* shown = nullptr;
    // Longer than the grace: the message must hold the close open until it is gone.
    if (mode == "close-lost") {
        events.askPageToFinish = [&shown](std::function<void()> done) {
            shown->stopCloseGrace();
            say("telling of the lost edits");
            showLossMessage(shown->handle(), "Your edits to a.md could not be written to any file", closeGraceMs + 1500);
            say("the message closed by itself");
            done();
        };
    }
    // The page never answers, and what it handed over could not be kept either.
    if (mode == "close-unanswered-lost") {
        events.askPageToFinish = [](std::function<void()>) {};
        events.closeGraceRanOut = [&shown] {
            say("the grace ran out");
            showLossMessage(shown->handle(), "Your edits to a.md could not be written to any file", 1500);
            say("the message closed by itself");
        };
    }
    events.handOver = [&shown](const COPYDATASTRUCT& data) {
        if (const auto handOver = readHandOver(data)) {
            say("hand-over: " + nlohmann::json{{"args", handOver->args},
                                                {"workingDirectory", handOver->workingDirectory}}
                                    .dump());
            if (!handOver->args.empty() && handOver->args[0] == "quit") shown->requestClose();
        }
    };
    MainWindow window(thread, events);
    shown = &window;
    if (!window.create()) {
        say("error: cannot create the window (" + std::to_string(window.lastError()) + ")");
        return 1;
    }
    // Says what it was asked to print and what the page file holds.
    static std::filesystem::path lastPage;
    const auto readPage = [&thread](const std::wstring& pageUri, const std::string& how) {
        say("print: " + toUtf8(pageUri) + how +
            (thread.isWindowThread() ? " on the window's thread" : " off the window's thread"));
        wchar_t path[MAX_PATH] = {};
        DWORD length = MAX_PATH;
        ::PathCreateFromUrlW(pageUri.c_str(), path, &length, 0);
        lastPage = path;
        std::ifstream page(lastPage, std::ios::binary);
        std::stringstream text;
        text << page.rdbuf();
        say("page: " + text.str());
    };
    PagePrinter printer{
        .toPdf =
            [readPage](const std::wstring& pageUri, const std::wstring& pdfPath, PaperSize paper,
                       std::function<void(Result<void>)> done) {
                readPage(pageUri, paper == PaperSize::letter ? " to a PDF on letter" : " to a PDF on a4");
                std::ofstream(std::filesystem::path(pdfPath), std::ios::binary) << "%PDF-1.4 stand-in\n";
                done({});
            },
        .withDialog =
            [readPage](const std::wstring& pageUri, std::function<void(Result<void>)> done) {
                readPage(pageUri, " with the dialog");
                done({});
            },
    };
    WinShell shell(thread, window, "secret", [](const std::string&) {}, printer);
    window.show();
    RECT frame{};
    ::GetWindowRect(window.handle(), &frame);
    // What the window answers the system when the user drags its edges.
    MINMAXINFO limits{};
    ::SendMessageW(window.handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    say("window shown " + std::to_string(frame.right - frame.left) + "x" +
        std::to_string(frame.bottom - frame.top) + " at least " + std::to_string(limits.ptMinTrackSize.x) +
        "x" + std::to_string(limits.ptMinTrackSize.y) + " at " +
        std::to_string(::GetDpiForWindow(window.handle())) + " dpi");

    std::thread asker;
    std::thread questions;
    std::atomic<bool> stopQuestions{false};
    auto closeAskedAt = std::chrono::steady_clock::now();
    if (mode.starts_with("close-")) {
        asker = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            closeAskedAt = std::chrono::steady_clock::now();
            shell.quit();
        });
    } else if (mode == "open-dialog") {
        asker = std::thread([&] {
            report(shell.openFileDialog("Open Markdown File", markdownFilters()));
            shell.quit();
        });
    } else if (mode == "print-pdf" && args.size() >= 2) {
        asker = std::thread([&] {
            const std::string pdf = args[1] + "\\export.pdf";
            const auto printed = shell.printToPdf(
                "<!doctype html><html><head><title>Notes</title></head><body><img src=\"a b.png\"></body></html>",
                "file:///C:/docs/notes&more.pdf", pdf, PaperSize::letter);
            say(printed ? "printed" : "error: " + printed.error().message);
            shell.quit();
        });
    } else if (mode == "print-dialog") {
        asker = std::thread([&] {
            const auto printed = shell.printWithDialog(
                "<!doctype html><html><head><title>Notes</title></head><body><p>Hello</p></body></html>", "",
                PaperSize::a4);
            say(printed ? (*printed ? "printed" : "not known to be printed") : "error: " + printed.error().message);
            say(std::filesystem::exists(lastPage) ? "page kept" : "page removed");
            shell.quit();
        });
    } else if (mode == "save-dialog" && args.size() >= 3) {
        questions = std::thread([&] { reportQuestions(stopQuestions); });
        asker = std::thread([&] {
            report(shell.saveFileDialog(args[1], args[2], "Save Markdown File", markdownFilters()));
            shell.quit();
        });
    }
    runMessageLoop();
    const auto closedAt = std::chrono::steady_clock::now();
    shell.close();
    if (asker.joinable()) asker.join();
    stopQuestions = true;
    if (questions.joinable()) questions.join();
    if (mode.starts_with("close-")) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(closedAt - closeAskedAt);
        say("closed " + std::to_string(waited.count()) + " ms after the close was asked");
    } else {
        say("closed");
    }
    return 0;
}

#include "platform/win/win_run.hpp"

#include <windows.h>
// After windows.h, which they build on.
#include <objbase.h>
#include <shellapi.h>

#include <chrono>
#include <memory>
#include <optional>

#include "bridge/close_report.hpp"
#include "bridge/gate.hpp"
#include "core/shell/background_work.hpp"
#include "core/system/wide_text_win.hpp"
#include "platform/win/win_loss_message.hpp"
#include "platform/win/win_runtime.hpp"
#include "platform/win/win_shell.hpp"
#include "platform/win/win_single_instance.hpp"
#include "platform/win/win_webview.hpp"
#include "platform/win/win_window.hpp"
#include "platform/run.hpp"

namespace quillion::win {
namespace {

// COM for the dialogs and the web view, on the window's thread, for as long as Run runs.
class ComApartment {
public:
    ComApartment() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) ::CoUninitialize();
    }
    HRESULT result() const { return result_; }

private:
    HRESULT result_;
};

}  // namespace

std::vector<std::string> commandLineArguments() {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; arguments != nullptr && i < count; ++i) args.push_back(toUtf8(arguments[i]));
    ::LocalFree(arguments);
    return args;
}

// Everything a running window needs. It lives on the heap so that, when a call is blocked
// for good at the end, it can be left alive for that call until the process ends.
struct Parts {
    WindowThread thread;
    BackgroundWork work;
    SerialQueue handOvers;
    std::optional<PageView> page;
    std::optional<MainWindow> window;
    std::optional<WinShell> shell;
    std::optional<Error> viewFailed;
    std::optional<std::string> closeLoss;  // the unsaved edits the close could not keep
    bool closeDecided = false;  // the page's report or the end of the close's grace came first
};

RunEnd Run(App& app, const std::vector<std::string>& args, void (*log)(const std::string&)) {
    const ComApartment com;
    if (FAILED(com.result())) {
        return {fail("cannot start COM: " + systemMessage(static_cast<DWORD>(com.result())))};
    }
    if (auto runtime = ensureRuntime(); !runtime) return {runtime};

    const SingleInstanceLock lock;
    if (lock.heldElsewhere() && handOverToRunningInstance(args, log)) return {{}};

    const std::string secret = bridge::makeLaunchSecret();
    auto parts = std::make_unique<Parts>();
    Parts& p = *parts;
    WindowEvents events;
    events.askPageToFinish = [&p, &app](std::function<void()> done) {
        p.page->askToFinish([&p, &app, done = std::move(done)](const std::string& report) {
            if (std::exchange(p.closeDecided, true)) return;  // too late: the window has gone
            p.closeLoss = bridge::keepCloseReport(app, bridge::readCloseReport(report));
            if (p.closeLoss && p.window) {
                p.window->stopCloseGrace();
                showLossMessage(p.window->handle(), *p.closeLoss);
            }
            done();
        });
    };
    events.closeGraceRanOut = [&p, &app] {
        if (std::exchange(p.closeDecided, true)) return;
        // The page's hook still waits, most likely on a save the disk has not finished: what
        // it handed over is kept here, before the page goes with the window.
        const auto handed = p.page ? p.page->handedAtClose() : std::nullopt;
        if (!handed) return;
        p.closeLoss = bridge::keepHandedEdits(app, *handed);
        if (p.closeLoss && p.window) showLossMessage(p.window->handle(), *p.closeLoss);
    };
    events.resized = [&p](RECT client) {
        if (p.page) p.page->resize(client);
    };
    events.handOver = [&p, &app](const COPYDATASTRUCT& data) {
        if (auto handOver = readHandOver(data)) {
            p.handOvers.post([&app, handOver = std::move(*handOver)] {
                app.OpenFromArgs(handOver.args, handOver.workingDirectory);
            });
        }
    };
    MainWindow& window = p.window.emplace(p.thread, events);
    if (!window.create()) return {fail("cannot create the window: " + systemMessage(window.lastError()))};
    WinShell& shell = p.shell.emplace(
        p.thread, window, secret,
        [&p](const std::string& script) {
            if (p.page) p.page->runScript(script);
        },
        PagePrinter{
            .toPdf =
                [&p](const std::wstring& pageUri, const std::wstring& pdfPath, PaperSize paper,
                     std::function<void(Result<void>)> done) {
                    if (!p.page) return done(fail("the page is not ready to print yet"));
                    p.page->printToPdf(pageUri, pdfPath, paper, std::move(done));
                },
            .withDialog =
                [&p](const std::wstring& pageUri, std::function<void(Result<void>)> done) {
                    if (!p.page) return done(fail("the page is not ready to print yet"));
                    p.page->printWithDialog(pageUri, std::move(done));
                },
        });
    WebViewHooks hooks;
    hooks.firstLoadDone = [&window] { window.show(); };
    hooks.spawn = [&p](std::function<void()> task) { p.work.spawn(std::move(task)); };
    hooks.postToWindow = [&p](std::function<void()> task) { return p.thread.post(std::move(task)); };
    p.page.emplace(app, window.handle(), secret, std::move(hooks));
    // The view is made asynchronously; one that cannot be made ends the program with status 1
    // and no message box, whenever it fails.
    auto created = p.page->create([&p, &window](Result<void> made) {
        if (!made) {
            p.viewFailed = made.error();
            window.requestClose();
        }
    });
    if (!created) return {created};
    p.work.spawn([&app, &shell] { app.Startup(&shell); });

    runMessageLoop();
    shell.close();
    const auto deadline = std::chrono::steady_clock::now() + shutdownGrace;
    const bool handOversEnded = p.handOvers.stop(deadline);
    const bool callsEnded = p.work.waitForAll(deadline);
    RunEnd end{p.viewFailed ? Result<void>(tl::unexpected(*p.viewFailed))
                 : p.closeLoss ? Result<void>(fail(*p.closeLoss))
                               : Result<void>()};
    if (!handOversEnded || !callsEnded) {
        // A call blocked for good still uses these; they stay alive until the caller ends
        // the process.
        (void)parts.release();
        end.callsStillRunning = true;
    }
    return end;
}

}  // namespace quillion::win

namespace quillion {

// Windows hands main its command line in the code page: read the UTF-16 one instead.
std::vector<std::string> commandLineArguments(int, char**) { return win::commandLineArguments(); }

RunEnd runShell(App& app, int, char**, void (*log)(const std::string&)) {
    return win::Run(app, win::commandLineArguments(), log);
}

}  // namespace quillion

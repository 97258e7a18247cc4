#include "platform/win/win_run.hpp"

#include <windows.h>
// After windows.h, which they build on.
#include <objbase.h>
#include <shellapi.h>

#include <optional>

#include "bridge/gate.hpp"
#include "core/wide_text_win.hpp"
#include "platform/gtk/gtk_background_work.hpp"
#include "platform/win/win_runtime.hpp"
#include "platform/win/win_shell.hpp"
#include "platform/win/win_single_instance.hpp"
#include "platform/win/win_webview.hpp"
#include "platform/win/win_window.hpp"

namespace quillion::win {
namespace {

using gtk::BackgroundWork;
using gtk::SerialQueue;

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

Result<void> Run(App& app, const std::vector<std::string>& args, void (*log)(const std::string&)) {
    const ComApartment com;
    if (FAILED(com.result())) return fail("cannot start COM: " + systemMessage(static_cast<DWORD>(com.result())));
    if (auto runtime = ensureRuntime(); !runtime) return runtime;

    const SingleInstanceLock lock;
    if (lock.heldElsewhere() && handOverToRunningInstance(args, log)) return {};

    const std::string secret = bridge::makeLaunchSecret();
    WindowThread thread;
    BackgroundWork work;
    {
        SerialQueue handOvers;
        std::optional<PageView> page;
        MainWindow* window = nullptr;
        WindowEvents events;
        events.askPageToFinish = [&page](std::function<void()> done) { page->askToFinish(std::move(done)); };
        events.resized = [&page](RECT client) {
            if (page) page->resize(client);
        };
        events.handOver = [&handOvers, &app](const COPYDATASTRUCT& data) {
            if (auto handOver = readHandOver(data)) {
                handOvers.post([&app, handOver = std::move(*handOver)] {
                    app.OpenFromArgs(handOver.args, handOver.workingDirectory);
                });
            }
        };
        MainWindow mainWindow(thread, events);
        window = &mainWindow;
        if (!mainWindow.create()) {
            return fail("cannot create the window: " + systemMessage(mainWindow.lastError()));
        }
        WinShell shell(thread, mainWindow, secret, [&page](const std::string& script) {
            if (page) page->runScript(script);
        });
        WebViewHooks hooks;
        hooks.firstLoadDone = [window] { window->show(); };
        hooks.spawn = [&work](std::function<void()> task) { work.spawn(std::move(task)); };
        hooks.postToWindow = [&thread](std::function<void()> task) { return thread.post(std::move(task)); };
        page.emplace(app, mainWindow.handle(), secret, std::move(hooks));
        // The view is made asynchronously; one that cannot be made ends the program with
        // status 1 and no message box, whenever it fails.
        std::optional<Error> viewFailed;
        auto created = page->create([&](Result<void> made) {
            if (!made) {
                viewFailed = made.error();
                mainWindow.requestClose();
            }
        });
        if (!created) return created;
        work.spawn([&app, &shell] { app.Startup(&shell); });

        runMessageLoop();
        shell.close();
        app.Shutdown(&shell);
        work.waitForAll();
        if (viewFailed) return tl::unexpected(*viewFailed);
    }
    return {};
}

}  // namespace quillion::win

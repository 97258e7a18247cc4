#pragma once
// The page in the window through WebView2: the environment and controller, the embedded
// page served on its one origin, the bridge script and its calls, events, navigation rules,
// the close path's question to the page, and a crashed page. Window thread only.
//
// This machine has no WebView2 runtime: the tests run it under wine against a stand-in
// of the runtime's interfaces (tests/win/fake_webview2.hpp).
#include <windows.h>

#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "bridge/close_report.hpp"
#include "core/app.hpp"
#include "core/error.hpp"
#include "core/export/paper_size.hpp"

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;

namespace quillion::win {

struct WebViewHooks {
    // The page's first load completed.
    std::function<void()> firstLoadDone;
    // Runs a page call (blocking, on a thread of its own) and later hands the answer to the
    // window's thread; set by the owner to the App's dispatcher and the background work.
    std::function<void(std::function<void()> onBackground)> spawn;
    std::function<bool(std::function<void()> onWindowThread)> postToWindow;
    // Starts creating the runtime's environment, which it hands to done; empty: the
    // runtime the loader beside the program finds. The tests put a stand-in here.
    std::function<HRESULT(PCWSTR userDataFolder, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done)>
        createEnvironment;
};

class PageView {
public:
    PageView(App& app, HWND window, std::string secret, WebViewHooks hooks);
    ~PageView();
    PageView(const PageView&) = delete;
    PageView& operator=(const PageView&) = delete;

    // Starts creating the web view; done(error or nothing) runs on the window's thread when
    // it is ready or has failed. Fails at once when no runtime loader can be found.
    Result<void> create(std::function<void(Result<void>)> done);

    void resize(RECT client);
    void runScript(const std::string& script);
    // The page finishes what it must keep, then done runs (at most once) with the page's
    // report as JSON text (bridge/close_report.hpp); "{}" from a page that reports nothing.
    void askToFinish(std::function<void(std::string report)> done);
    // The edits no file held at the start of the close, as the page handed them over before
    // its hook ran; nothing when it handed none (yet).
    std::optional<bridge::HandedEdits> handedAtClose() const;
    // Prints the page at pageUri in a view beside this one (see win_page_printer.hpp): to a
    // PDF at pdfPath, or through the print dialog; done runs once, on the window's thread.
    void printToPdf(const std::wstring& pageUri, const std::wstring& pdfPath, PaperSize paper,
                    std::function<void(Result<void>)> done);
    void printWithDialog(const std::wstring& pageUri, std::function<void(Result<void>)> done);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace quillion::win

/*
 * Hosts the page in a WebView2 control and joins it to the App. PageView creates the environment,
 * then the controller and view; configure then installs the bridge script and handlers and loads
 * the start page. From there serve answers requests for files and media, receive takes the page's
 * calls, and navigate decides which addresses may load. A call is worked on off the window's
 * thread and its answer posted back, as the view is used on that thread alone. PageView and its
 * callbacks share one State, whose environment, controller and view stay empty until creation gets
 * that far.
 */
#include "platform/win/win_webview.hpp"

#include <shlwapi.h>
#include <shlobj.h>
#include <shellapi.h>

#include <WebView2.h>

#include "bridge/asset_server.hpp"
#include "bridge/close_report.hpp"
#include "bridge/media_server.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/gate.hpp"
#include "bridge/navigation.hpp"
#include "bridge/scripts.hpp"
#include "core/system/wide_text_win.hpp"
#include "platform/win/win_com_handler.hpp"
#include "platform/win/win_media_stream.hpp"
#include "platform/win/win_page_address.hpp"
#include "platform/win/win_page_printer.hpp"

namespace quillion::win {
namespace {

// The page's answers come back as web messages carrying the call's number; this function,
// evaluated once by the bridge script, pairs them with the waiting promises.
constexpr const char* postExpression = R"JS((() => {
  const waiting = new Map();
  let next = 0;
  window.chrome.webview.addEventListener("message", (event) => {
    const reply = event.data;
    if (reply && typeof reply.id === "number" && waiting.has(reply.id)) {
      waiting.get(reply.id)(reply.answer);
      waiting.delete(reply.id);
    }
  });
  return (message) => new Promise((resolve) => {
    const id = ++next;
    waiting.set(id, resolve);
    window.chrome.webview.postMessage(JSON.stringify({ id, message }));
  });
})())JS";

// Followed by the close hook's report.
constexpr std::wstring_view finishedMessage = L"quillion:finished:";
// Followed by the edits the page hands over before its hook runs.
constexpr std::wstring_view handedMessage = L"quillion:handed:";
// Sends two messages in a fixed order. The handed edits go first, before the hook is awaited, so
// they arrive even if the hook is slow or throws; an error while collecting them is swallowed. The
// finished message is sent from the finally block, with "{}" as the report when the hook fails, so
// the wait started by askToFinish ends in that case too.
const std::wstring beforeCloseScript =
    L"(async () => { try { window.chrome.webview.postMessage(\"quillion:handed:\" + " +
    toWide(bridge::handedEditsExpression) + L"); } catch {} let report = \"{}\"; try { report = await " +
    toWide(bridge::closeHookExpression) +
    L"; } catch {} finally { window.chrome.webview.postMessage(\"quillion:finished:\" + report); } })();";

using CreateEnvironment = HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                                  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// WebView2Loader.dll beside the executable finds the installed runtime the vendor's way.
CreateEnvironment findLoader() {
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    ::PathRemoveFileSpecW(exe);
    const std::wstring loader = std::wstring(exe) + L"\\WebView2Loader.dll";
    // The full path keeps the search to this one file, and the flag makes Windows look for the
    // DLL's own dependencies in its folder. The module is not freed, as the returned function
    // lives in it.
    const HMODULE module = ::LoadLibraryExW(loader.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) return nullptr;
    return reinterpret_cast<CreateEnvironment>(
        reinterpret_cast<void*>(::GetProcAddress(module, "CreateCoreWebView2EnvironmentWithOptions")));
}

// The page's local storage: a folder named after the executable in the roaming
// application-data folder.
std::wstring userDataFolder() {
    wchar_t* roaming = nullptr;
    std::wstring folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming))) folder = roaming;
    ::CoTaskMemFree(roaming);
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // The file name keeps its extension, so app.exe stores under Roaming\app.exe. Renaming the
    // executable therefore makes the page use a different folder.
    return folder + L"\\" + ::PathFindFileNameW(exe);
}

// Takes over a string the web view allocated: it is copied as UTF-8 and freed, so the caller must
// not use the pointer again. Null gives "".
std::string takeString(wchar_t* text) {
    std::string utf8 = text ? toUtf8(text) : std::string();
    ::CoTaskMemFree(text);
    return utf8;
}

const wchar_t* reasonPhrase(int status) {
    switch (status) {
        case 200: return L"OK";
        case 206: return L"Partial Content";
        case 403: return L"Forbidden";
        case 416: return L"Range Not Satisfiable";
        default: return L"Not Found";
    }
}

std::wstring headerText(const std::vector<std::pair<std::string, std::string>>& headers) {
    std::string text;
    for (const auto& [name, value] : headers) text += name + ": " + value + "\r\n";
    return toWide(text);
}

}  // namespace

// Kept apart from PageView under a shared pointer because work can outlast the view. Callbacks of
// a pending creation hold it weakly and do nothing once it is gone; a call being answered holds it
// strongly until its reply is posted. Event handlers hold a plain pointer, which is valid because
// the controller is closed before the state goes.
struct PageView::State : std::enable_shared_from_this<PageView::State> {
    App& app;
    HWND window;
    std::string secret;
    // Apart from the secret: it shows in every media address the page writes.
    const std::string mediaToken = bridge::makeLaunchSecret();
    // spawn and postToWindow are called without a check and must be set; createEnvironment and
    // firstLoadDone may be left empty.
    WebViewHooks hooks;
    bridge::Dispatcher dispatcher;
    ComRef<ICoreWebView2Environment> environment;
    ComRef<ICoreWebView2Controller> controller;
    ComRef<ICoreWebView2> view;
    bool firstLoadDone = false;
    bridge::MainFrameNavigations mainFrame;
    // Set while a close waits for the page's report; empty at other times, when handed and
    // finished messages are ignored.
    std::function<void(std::string)> finished;
    std::optional<bridge::HandedEdits> handed;  // by the page, at the start of a close

    State(App& app, HWND window, std::string secret, WebViewHooks hooks)
        : app(app), window(window), secret(std::move(secret)), hooks(std::move(hooks)), dispatcher(app) {}

    void configure();
    HRESULT serve(ICoreWebView2WebResourceRequestedEventArgs* args);
    HRESULT serveMedia(ICoreWebView2WebResourceRequest* request, ICoreWebView2WebResourceRequestedEventArgs* args,
                       const std::string& path);
    HRESULT receive(ICoreWebView2WebMessageReceivedEventArgs* args);
    HRESULT navigate(ICoreWebView2NavigationStartingEventArgs* args);
};

PageView::PageView(App& app, HWND window, std::string secret, WebViewHooks hooks)
    : state_(std::make_shared<State>(app, window, std::move(secret), std::move(hooks))) {}

PageView::~PageView() {
    // Close comes first because it ends the events whose handlers use the state directly. The
    // references are then dropped even though the state may live on in a spawned call, whose late
    // reply finds view empty and is discarded.
    if (state_->controller) state_->controller->Close();
    state_->view = ComRef<ICoreWebView2>();
    state_->controller = ComRef<ICoreWebView2Controller>();
}

// Creation runs in two asynchronous steps, environment and then controller, each ending in a
// handler. A failure to start the first step is returned instead of going to done; later failures
// go to done. A success returned here means only that creation has begun. If the PageView is
// destroyed meanwhile, the handlers do nothing and done is not called.
Result<void> PageView::create(std::function<void(Result<void>)> done) {
    auto createEnvironment = state_->hooks.createEnvironment;
    if (!createEnvironment) {
        const CreateEnvironment loader = findLoader();
        if (loader == nullptr) {
            return fail("the web view cannot be created: WebView2Loader.dll is not beside the program");
        }
        createEnvironment = [loader](PCWSTR userDataFolder,
                                     ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) {
            return loader(nullptr, userDataFolder, nullptr, done);
        };
    }
    std::weak_ptr<State> weak = state_;
    auto failed = [done](HRESULT result) {
        done(fail("the web view cannot be created: " + systemMessage(static_cast<DWORD>(result))));
        return S_OK;
    };
    auto onEnvironment = makeHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        std::function<HRESULT(HRESULT, ICoreWebView2Environment*)>(
            [weak, done, failed](HRESULT result, ICoreWebView2Environment* environment) -> HRESULT {
                auto state = weak.lock();
                if (!state) return S_OK;
                if (FAILED(result) || environment == nullptr) return failed(result);
                state->environment = ComRef<ICoreWebView2Environment>::retain(environment);
                auto onController = makeHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                    IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                    std::function<HRESULT(HRESULT, ICoreWebView2Controller*)>(
                        [weak, done, failed](HRESULT result, ICoreWebView2Controller* controller) -> HRESULT {
                            auto state = weak.lock();
                            if (!state) return S_OK;
                            if (FAILED(result) || controller == nullptr) return failed(result);
                            state->controller = ComRef<ICoreWebView2Controller>::retain(controller);
                            controller->get_CoreWebView2(state->view.put());
                            // configure needs both controller and view, so it follows them. done
                            // comes after the start page was asked for, not after it loaded;
                            // hooks.firstLoadDone tells of that.
                            state->configure();
                            done({});
                            return S_OK;
                        }));
                const HRESULT started = environment->CreateCoreWebView2Controller(state->window, onController.get());
                return FAILED(started) ? failed(started) : S_OK;
            }));
    const HRESULT started = createEnvironment(userDataFolder().c_str(), onEnvironment.get());
    if (FAILED(started)) {
        return fail("the web view cannot be created: " + systemMessage(static_cast<DWORD>(started)));
    }
    return {};
}

void PageView::printToPdf(const std::wstring& pageUri, const std::wstring& pdfPath, PaperSize paper,
                          std::function<void(Result<void>)> done) {
    if (!state_->environment) return done(fail("the page is not ready to print yet"));
    printPageToPdf(state_->environment.get(), state_->window, pageUri, pdfPath, paper, std::move(done));
}

void PageView::printWithDialog(const std::wstring& pageUri, std::function<void(Result<void>)> done) {
    if (!state_->environment) return done(fail("the page is not ready to print yet"));
    printPageWithDialog(state_->environment.get(), state_->window, pageUri, std::move(done));
}

// Runs once, when creation has delivered the controller and view. The order matters: the bridge
// script, the request filters and the handlers must be in place before Navigate at the end, or the
// first page would load without them.
void PageView::State::configure() {
    // A later addition to the web view's interfaces: a runtime that lacks it fails the query and
    // keeps its default, here as for the two extra settings interfaces below.
    ComRef<ICoreWebView2Controller2> controller2;
    if (SUCCEEDED(controller->QueryInterface(IID_ICoreWebView2Controller2,
                                             controller2.putVoid()))) {
        // Opaque, as the window, until the page paints.
        controller2->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{255, 0x12, 0x16, 0x1C});
    }
    RECT client{};
    ::GetClientRect(window, &client);
    controller->put_Bounds(client);

    ComRef<ICoreWebView2Settings> settings;
    view->get_Settings(settings.put());
    // The runtime underlines misspelled words in the editor on its own. Its menu stays off
    // whole: the SDK built against has no event to keep only a word's suggestions in it.
    settings->put_AreDefaultContextMenusEnabled(FALSE);
    settings->put_AreDevToolsEnabled(FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
    ComRef<ICoreWebView2Settings3> settings3;
    if (SUCCEEDED(settings->QueryInterface(IID_ICoreWebView2Settings3, settings3.putVoid()))) {
        settings3->put_AreBrowserAcceleratorKeysEnabled(FALSE);
    }
    ComRef<ICoreWebView2Settings6> settings6;
    if (SUCCEEDED(settings->QueryInterface(IID_ICoreWebView2Settings6, settings6.putVoid()))) {
        settings6->put_IsSwipeNavigationEnabled(FALSE);
    }

    const std::string mediaBase = std::string(mediaOrigin) + "/" + mediaToken + "/";
    const std::wstring script = toWide(bridge::bridgeScript(secret, postExpression, mediaBase));
    // Runs in each new document before the page's own scripts, so they find the bridge ready.
    view->AddScriptToExecuteOnDocumentCreated(script.c_str(), nullptr);

    // The handlers use the state directly: closing the controller, before the state goes,
    // ends every event.
    EventRegistrationToken token{};
    // WebResourceRequested is raised only for addresses matching a filter, so both origins need
    // one; other addresses do not reach serve.
    const std::wstring filter = toWide(std::string(pageOrigin) + "/*");
    view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    const std::wstring mediaFilter = toWide(std::string(mediaOrigin) + "/*");
    view->AddWebResourceRequestedFilter(mediaFilter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    view->add_WebResourceRequested(
        makeHandler<ICoreWebView2WebResourceRequestedEventHandler>(
            IID_ICoreWebView2WebResourceRequestedEventHandler,
            std::function<HRESULT(ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*)>(
                [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) { return serve(args); })).get(),
        &token);
    view->add_WebMessageReceived(
        makeHandler<ICoreWebView2WebMessageReceivedEventHandler>(
            IID_ICoreWebView2WebMessageReceivedEventHandler,
            std::function<HRESULT(ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*)>(
                [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) { return receive(args); })).get(),
        &token);
    view->add_NavigationStarting(
        makeHandler<ICoreWebView2NavigationStartingEventHandler>(
            IID_ICoreWebView2NavigationStartingEventHandler,
            std::function<HRESULT(ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*)>(
                [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) { return navigate(args); })).get(),
        &token);
    view->add_NewWindowRequested(
        makeHandler<ICoreWebView2NewWindowRequestedEventHandler>(
            IID_ICoreWebView2NewWindowRequestedEventHandler,
            std::function<HRESULT(ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*)>(
                [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                    // No second window: a link meant for one opens in the system's browser.
                    wchar_t* uri = nullptr;
                    args->get_Uri(&uri);
                    const std::string address = takeString(uri);
                    if (bridge::decideNavigation(asBridgeAddress(address)) ==
                        bridge::NavigationDecision::openExternally) {
                        ::ShellExecuteW(nullptr, L"open", toWide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
                    }
                    // Set whatever the decision was, as the runtime would otherwise open a window
                    // of its own.
                    args->put_Handled(TRUE);
                    return S_OK;
                })).get(),
        &token);
    view->add_NavigationCompleted(
        makeHandler<ICoreWebView2NavigationCompletedEventHandler>(
            IID_ICoreWebView2NavigationCompletedEventHandler,
            std::function<HRESULT(ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*)>(
                [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) {
                    // Completion is reported for a failed load too, and the arguments are not
                    // looked at, so the hook runs once after the first navigation however it
                    // ended.
                    if (!firstLoadDone) {
                        firstLoadDone = true;
                        if (hooks.firstLoadDone) hooks.firstLoadDone();
                    }
                    return S_OK;
                })).get(),
        &token);
    // The page names the document and whether its words are on disk in its own title, so the
    // taskbar and Alt+Tab tell one document from another.
    view->add_DocumentTitleChanged(
        makeHandler<ICoreWebView2DocumentTitleChangedEventHandler>(
            IID_ICoreWebView2DocumentTitleChangedEventHandler,
            std::function<HRESULT(ICoreWebView2*, IUnknown*)>([this](ICoreWebView2* sender, IUnknown*) {
                wchar_t* title = nullptr;
                if (SUCCEEDED(sender->get_DocumentTitle(&title)) && title != nullptr && *title != L'\0') {
                    ::SetWindowTextW(window, title);
                }
                ::CoTaskMemFree(title);
                return S_OK;
            })).get(),
        &token);
    view->add_ProcessFailed(
        makeHandler<ICoreWebView2ProcessFailedEventHandler>(
            IID_ICoreWebView2ProcessFailedEventHandler,
            std::function<HRESULT(ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*)>(
                [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                    // Zero is the kind for an ended browser process, so a kind that cannot be read
                    // is treated as fatal.
                    COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
                    args->get_ProcessFailedKind(&kind);
                    // An unresponsive page may recover; a process that ended will not.
                    if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) return S_OK;
                    ::MessageBoxW(window, L"The WebView2 process crashed and the application needs to be restarted.",
                                  L"Error", MB_OK | MB_ICONERROR);
                    ::ExitProcess(1);
                })).get(),
        &token);
    view->Navigate(toWide(pageStartUrl).c_str());
}

HRESULT PageView::State::serve(ICoreWebView2WebResourceRequestedEventArgs* args) {
    ComRef<ICoreWebView2WebResourceRequest> request;
    args->get_Request(request.put());
    wchar_t* uri = nullptr;
    request->get_Uri(&uri);
    const std::string address = takeString(uri);
    if (const std::string media = mediaPathOf(address); !media.empty()) return serveMedia(request.get(), args, media);
    const std::string path = pagePathOf(address);
    const bridge::AssetResponse asset = bridge::serveAsset(app.Assets(), path.empty() ? "/missing" : path);
    // SHCreateMemStream copies the bytes, so asset may go out of scope while the web view still
    // reads. The response holds its own reference to the stream, and ours is released below.
    IStream* body = ::SHCreateMemStream(asset.body.data(), static_cast<UINT>(asset.body.size()));
    ComRef<ICoreWebView2WebResourceResponse> response;
    environment->CreateWebResourceResponse(body, asset.status, reasonPhrase(asset.status),
                                           headerText(asset.headers).c_str(), response.put());
    if (body) body->Release();
    args->put_Response(response.get());
    return S_OK;
}

HRESULT PageView::State::serveMedia(ICoreWebView2WebResourceRequest* request,
                                    ICoreWebView2WebResourceRequestedEventArgs* args, const std::string& path) {
    ComRef<ICoreWebView2HttpRequestHeaders> requestHeaders;
    std::string range;
    if (SUCCEEDED(request->get_Headers(requestHeaders.put())) && requestHeaders) {
        wchar_t* value = nullptr;
        if (SUCCEEDED(requestHeaders->GetHeader(L"Range", &value))) range = takeString(value);
    }
    // When media.file is absent the response has an empty body and just the status and headers.
    // Otherwise offset and length pick the part of the file to stream: offset 100 with length 100
    // covers bytes 100 to 199.
    bridge::MediaResponse media = bridge::serveMedia(path, range, mediaToken);
    // The file is read as the web view takes the body, a part at a time.
    IStream* body = media.file ? newMediaStream(std::move(*media.file), media.offset, media.length)
                               : ::SHCreateMemStream(nullptr, 0);
    ComRef<ICoreWebView2WebResourceResponse> response;
    environment->CreateWebResourceResponse(body, media.status, reasonPhrase(media.status),
                                           headerText(media.headers).c_str(), response.put());
    if (body) body->Release();
    args->put_Response(response.get());
    return S_OK;
}

// Sorts the page's messages by their start: handed edits, the close report, or else a JSON
// envelope with a call. Messages that fit none of these, or come from another address, are dropped
// with S_OK, so the page's promise for such a call stays open.
HRESULT PageView::State::receive(ICoreWebView2WebMessageReceivedEventArgs* args) {
    wchar_t* source = nullptr;
    args->get_Source(&source);
    const std::string address = takeString(source);
    // Only our own page is heard, and only from the origin it is served on.
    if (pagePathOf(address).empty()) return S_OK;
    const std::string pageAddress = asBridgeAddress(address);
    wchar_t* text = nullptr;
    if (FAILED(args->TryGetWebMessageAsString(&text))) return S_OK;
    const std::wstring message = text ? text : L"";
    ::CoTaskMemFree(text);
    if (message.starts_with(handedMessage)) {
        // finished is still set here because the close script sends this message before the
        // finished one; outside a close the edits are ignored.
        if (finished) handed = bridge::readHandedEdits(toUtf8(message.substr(handedMessage.size())));
        return S_OK;
    }
    if (message.starts_with(finishedMessage)) {
        // The callback is taken out before it runs, so a second finished message does nothing and
        // the callback may itself start another wait.
        if (auto finish = std::exchange(finished, nullptr)) finish(toUtf8(message.substr(finishedMessage.size())));
        return S_OK;
    }
    const auto envelope = nlohmann::json::parse(toUtf8(message), nullptr, false);
    // An id of 7 passes; "7" or 7.5 does not. The check comes before get, which would throw on a
    // wrong type.
    if (!envelope.is_object() || !envelope.contains("id") || !envelope["id"].is_number_integer() ||
        !envelope.contains("message") || !envelope["message"].is_string()) {
        return S_OK;
    }
    const auto id = envelope["id"].get<long long>();
    // Reading a call carrying a whole document takes a while: off the window's thread.
    hooks.spawn([self = shared_from_this(), id, body = envelope["message"].get<std::string>(), pageAddress]() mutable {
        // Runs in the spawned work while the window's thread goes on; self keeps the dispatcher
        // and secret alive even if the PageView is destroyed meanwhile.
        auto answer = self->dispatcher.answerMessage(std::move(body), pageAddress, self->secret);
        if (!answer) return;  // refused calls get no answer
        // The number lets the page's map find the promise this answer belongs to, so answers may
        // come back in a different order from the calls, such as 8 before 7.
        const nlohmann::json reply{{"id", id}, {"answer", std::move(*answer)}};
        self->hooks.postToWindow(
            [self, reply = reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)] {
                if (self->view) self->view->PostWebMessageAsJson(toWide(reply).c_str());
            });
    });
    return S_OK;
}

// Runs before the view loads a new address. Only allow leaves the navigation alone; the other two
// decisions cancel it, and openExternally first passes the address to the system's program for it,
// so the document stays on screen.
HRESULT PageView::State::navigate(ICoreWebView2NavigationStartingEventArgs* args) {
    wchar_t* uri = nullptr;
    args->get_Uri(&uri);
    const std::string address = takeString(uri);
    switch (mainFrame.decide(asBridgeAddress(address))) {
        case bridge::NavigationDecision::allow:
            return S_OK;
        case bridge::NavigationDecision::openExternally:
            ::ShellExecuteW(nullptr, L"open", toWide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
            break;
        case bridge::NavigationDecision::ignore:
            break;
    }
    args->put_Cancel(TRUE);
    return S_OK;
}

void PageView::resize(RECT client) {
    if (state_->controller) state_->controller->put_Bounds(client);
}

void PageView::runScript(const std::string& script) {
    if (state_->view) state_->view->ExecuteScript(toWide(script).c_str(), nullptr);
}

// Starts the close script and returns; done runs later, from receive, with the hook's report.
// Without a view it runs at once with "{}". No time limit is set here, so a caller that must not
// wait for a hung page has to keep one itself.
void PageView::askToFinish(std::function<void(std::string report)> done) {
    if (!state_->view) {
        done("{}");
        return;
    }
    state_->finished = std::move(done);
    state_->view->ExecuteScript(beforeCloseScript.c_str(), nullptr);
}

// Filled by the handed message, which precedes the finished one, so it can be read once
// askToFinish's done runs; empty when the page handed nothing over.
std::optional<bridge::HandedEdits> PageView::handedAtClose() const { return state_->handed; }

}  // namespace quillion::win

/*
 * Prints a page through a separate WebView2 view, either to a PDF or with the browser's print
 * dialog. Both entry points return at once: openView asks for a controller, its callback sets up
 * the view and navigates, and the completed navigation starts the printing step. A shared PrintJob
 * carries the state from callback to callback, captured by each handler. Success and failure alike
 * end in PrintJob::finish, which closes the view and then reports the result. The window's thread
 * must keep pumping messages, as WebView2 delivers these callbacks through its message loop.
 */
#include "platform/win/win_page_printer.hpp"

#include <memory>
#include <utility>

#include "core/system/wide_text_win.hpp"
#include "platform/win/win_com_handler.hpp"

namespace quillion::win {
namespace {

// The print settings take inches, while the A4 size and the page margin are given in millimetres.
constexpr double millimetresPerInch = 25.4;

struct PaperInches {
    double width;
    double height;
};

// Letter is 8.5 by 11 inches; any other value gives A4, 210 / 25.4 = about 8.27 by 297 / 25.4 =
// about 11.69 inches.
PaperInches inchesOf(PaperSize paper) {
    if (paper == PaperSize::letter) return {8.5, 11.0};
    return {210.0 / millimetresPerInch, 297.0 / millimetresPerInch};
}

// One print, from loading the page to closing its view; the handlers it registers keep it
// alive until then.
struct PrintJob : std::enable_shared_from_this<PrintJob> {
    // Kept with its own reference because print() needs the environment again, long after the
    // entry point has returned.
    ComRef<ICoreWebView2Environment> environment;
    std::wstring pdfPath;
    PaperSize paper = PaperSize::a4;
    std::function<void(Result<void>)> done;
    ComRef<ICoreWebView2Controller> controller;
    ComRef<ICoreWebView2> view;

    // The single end of a job. Closing the controller and dropping both references also breaks the
    // cycle in which the job holds the view and the view's handlers hold the job. The caller hears
    // of the result after that, when the view is already closed.
    void finish(Result<void> result) {
        if (controller) controller->Close();
        controller = ComRef<ICoreWebView2Controller>();
        view = ComRef<ICoreWebView2>();
        // Emptying done before calling it makes a second finish harmless: if a call fails to start
        // and its handler is run as well, the caller is still told once.
        if (auto call = std::exchange(done, nullptr)) call(std::move(result));
    }

    // Ends the job with a message, adding the system's text only when result is a failure code; a
    // successful result with no controller gives the bare message. It returns S_OK so that a
    // handler can return it directly: the error has been dealt with here and goes to done, not to
    // WebView2.
    HRESULT failed(const char* what, HRESULT result) {
        finish(fail(FAILED(result) ? std::string(what) + ": " + systemMessage(static_cast<DWORD>(result))
                                   : std::string(what)));
        return S_OK;
    }

    // Runs once the page has loaded, so view is set. It returns as soon as writing has started;
    // the handler below ends the job.
    void print() {
        ComRef<ICoreWebView2_7> printing;
        ComRef<ICoreWebView2Environment6> settingsMaker;
        // PrintToPdf and its settings sit on later interfaces than the ones the job holds. An
        // older runtime answers these queries with an error, which becomes a message the user can
        // act on.
        if (FAILED(view->QueryInterface(IID_ICoreWebView2_7, printing.putVoid())) ||
            FAILED(environment->QueryInterface(IID_ICoreWebView2Environment6, settingsMaker.putVoid()))) {
            return finish(fail("this WebView2 runtime cannot print to PDF: update the WebView2 runtime"));
        }
        ComRef<ICoreWebView2PrintSettings> settings;
        if (const HRESULT made = settingsMaker->CreatePrintSettings(settings.put()); FAILED(made)) {
            failed("the PDF's page settings cannot be made", made);
            return;
        }
        const auto [width, height] = inchesOf(paper);
        const double margin = pageMarginMillimetres / millimetresPerInch;
        // The paper sizes above are given upright, width before height, so the orientation has to
        // be portrait to match.
        settings->put_Orientation(COREWEBVIEW2_PRINT_ORIENTATION_PORTRAIT);
        settings->put_PageWidth(width);
        settings->put_PageHeight(height);
        settings->put_MarginTop(margin);
        settings->put_MarginBottom(margin);
        settings->put_MarginLeft(margin);
        settings->put_MarginRight(margin);
        // Browsers leave backgrounds out of print by default, which would lose the page's coloured
        // areas.
        settings->put_ShouldPrintBackgrounds(TRUE);
        settings->put_ShouldPrintHeaderAndFooter(FALSE);
        // The handler needs a shared owner, not the bare this: the job has to outlive this call
        // until the PDF is written.
        auto self = shared_from_this();
        auto written = makeHandler<ICoreWebView2PrintToPdfCompletedHandler>(
            IID_ICoreWebView2PrintToPdfCompletedHandler,
            std::function<HRESULT(HRESULT, BOOL)>([self](HRESULT result, BOOL succeeded) -> HRESULT {
                // Two outcomes are checked: result tells whether the operation itself failed and
                // has a system message, while succeeded can be false without any error code to
                // explain it.
                if (FAILED(result)) return self->failed("the PDF could not be written", result);
                self->finish(succeeded ? Result<void>{} : fail("the PDF could not be written"));
                return S_OK;
            }));
        if (const HRESULT started = printing->PrintToPdf(pdfPath.c_str(), settings.get(), written.get());
            FAILED(started)) {
            failed("the PDF could not be written", started);
        }
    }
};

// Creates the job's view over the window (shown or not), loads pageUri in it and calls
// loaded once the page is there.
void openView(const std::shared_ptr<PrintJob>& job, HWND window, const std::wstring& pageUri, bool shown,
              std::function<void()> loaded) {
    // The lambda copies window, pageUri, shown and loaded, because openView has returned by the
    // time it runs and its reference parameters may be gone.
    auto onController = makeHandler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
        std::function<HRESULT(HRESULT, ICoreWebView2Controller*)>(
            [job, window, pageUri, shown, loaded](HRESULT result, ICoreWebView2Controller* controller) -> HRESULT {
                if (FAILED(result) || controller == nullptr) {
                    return job->failed("the view that prints the page cannot be created", result);
                }
                // The callback's pointer is only lent for the call, so the job takes a reference
                // of its own; without it the controller could be released when the callback
                // returns.
                job->controller = ComRef<ICoreWebView2Controller>::retain(controller);
                RECT client{};
                ::GetClientRect(window, &client);
                // The view covers the window's whole client area as it is now; nothing here
                // follows a later resize.
                controller->put_Bounds(client);
                controller->put_IsVisible(shown ? TRUE : FALSE);
                controller->get_CoreWebView2(job->view.put());
                ComRef<ICoreWebView2Settings> settings;
                job->view->get_Settings(settings.put());
                // The exported page holds no script of its own; none runs while it is printed
                // (the print dialog is asked for through the view, not the page).
                settings->put_IsScriptEnabled(FALSE);
                settings->put_AreDefaultContextMenusEnabled(FALSE);
                settings->put_AreDevToolsEnabled(FALSE);
                EventRegistrationToken token{};
                // Registered before Navigate so that the completion cannot be missed. The token is
                // not kept, since the handler stays registered until the view closes.
                job->view->add_NavigationCompleted(
                    makeHandler<ICoreWebView2NavigationCompletedEventHandler>(
                        IID_ICoreWebView2NavigationCompletedEventHandler,
                        std::function<HRESULT(ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*)>(
                            [job, loaded](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) -> HRESULT {
                                BOOL succeeded = FALSE;
                                args->get_IsSuccess(&succeeded);
                                // A page that did not load ends the job here, so neither a PDF nor
                                // a dialog is made from an error page.
                                if (!succeeded) {
                                    job->finish(fail("the page to print did not load"));
                                } else {
                                    loaded();
                                }
                                return S_OK;
                            }))
                        .get(),
                    &token);
                if (const HRESULT started = job->view->Navigate(pageUri.c_str()); FAILED(started)) {
                    return job->failed("the page to print did not load", started);
                }
                return S_OK;
            }));
    // When this call fails to start, the job has no controller yet, and finish skips the closing
    // and just reports.
    if (const HRESULT started = job->environment->CreateCoreWebView2Controller(window, onController.get());
        FAILED(started)) {
        job->failed("the view that prints the page cannot be created", started);
    }
}

std::shared_ptr<PrintJob> newJob(ICoreWebView2Environment* environment, std::function<void(Result<void>)> done) {
    auto job = std::make_shared<PrintJob>();
    job->environment = ComRef<ICoreWebView2Environment>::retain(environment);
    // Moved in before anything can fail, so that finish has a callback to call from the first step
    // on.
    job->done = std::move(done);
    return job;
}

}  // namespace

void printPageToPdf(ICoreWebView2Environment* environment, HWND window, const std::wstring& pageUri,
                    const std::wstring& pdfPath, PaperSize paper, std::function<void(Result<void>)> done) {
    auto job = newJob(environment, std::move(done));
    job->pdfPath = pdfPath;
    job->paper = paper;
    // Hidden, since a PDF needs nothing on screen. The lambda's copy of job keeps it alive until
    // the page has loaded.
    openView(job, window, pageUri, false, [job] { job->print(); });
}

void printPageWithDialog(ICoreWebView2Environment* environment, HWND window, const std::wstring& pageUri,
                         std::function<void(Result<void>)> done) {
    auto job = newJob(environment, std::move(done));
    // Shown, unlike the PDF's view, because the print dialog appears within it.
    openView(job, window, pageUri, true, [job] {
        // print() returns once its dialog has closed, and the script's answer comes then.
        auto closed = makeHandler<ICoreWebView2ExecuteScriptCompletedHandler>(
            IID_ICoreWebView2ExecuteScriptCompletedHandler,
            std::function<HRESULT(HRESULT, LPCWSTR)>([job](HRESULT result, LPCWSTR) -> HRESULT {
                if (FAILED(result)) return job->failed("the print dialog could not be shown", result);
                // Reports success once the script has answered, whether the user printed or
                // cancelled.
                job->finish({});
                return S_OK;
            }));
        // A script run by the host still works with IsScriptEnabled off, which stops just the
        // page's own scripts.
        if (const HRESULT started = job->view->ExecuteScript(L"window.print()", closed.get()); FAILED(started)) {
            job->failed("the print dialog could not be shown", started);
        }
    });
}

}  // namespace quillion::win

/*
 * Carries out the App's requests to the desktop: bringing up the window, sending events to the
 * page, file dialogs, printing and opening files. Requests that need no answer are posted to the
 * window's thread and return at once; printing and opening go through waitOnWindow, which holds
 * the caller until the work calls its done. Pages to be printed are first written to a file, with
 * a base address and, for the dialog, a paper rule put in their head, and the printer then loads
 * that file.
 */
#include "platform/win/win_shell.hpp"

#include <shellapi.h>

#include "bridge/scripts.hpp"
#include "core/export/export_format.hpp"
#include "core/file_store/file_store.hpp"
#include "core/paths.hpp"
#include "core/export/private_temporary_folder.hpp"
#include "core/system/wide_text_win.hpp"
#include "platform/win/win_dialogs.hpp"

namespace quillion::win {
namespace {

// Makes text fit between the double quotes of an attribute. Characters are looked at once, so the
// & of an added entity is not escaped again: a"b&c becomes a&quot;b&amp;c.
std::string escapeAttribute(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '"': escaped += "&quot;"; break;
            case '<': escaped += "&lt;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// The exported page is loaded from a file of its own in a private folder; its base address
// keeps its relative addresses pointing where the page asked, and extra goes in its head.
std::string pageFileText(const std::string& html, const std::string& baseUri, const std::string& extra = {}) {
    std::string head = extra;
    if (!baseUri.empty()) head = "<base href=\"" + escapeAttribute(baseUri) + "\">" + head;
    // Only a lower-case head tag without attributes is found, and 6 is its length. In a page
    // without one the additions go in front of the whole text.
    const auto at = html.find("<head>");
    if (at == std::string::npos) return head + html;
    std::string page = html;
    page.insert(at + 6, head);
    return page;
}

// The print dialog starts from the paper and margins an export uses; the user may change them.
std::string pageRule(PaperSize paper) {
    return std::string("<style>@page { size: ") + (paper == PaperSize::letter ? "letter" : "A4") +
           "; margin: " + std::to_string(static_cast<int>(pageMarginMillimetres)) + "mm; }</style>";
}

}  // namespace

WinShell::WinShell(WindowThread& thread, MainWindow& window, std::string secret,
                   std::function<void(const std::string&)> runScript, PagePrinter printer)
    : thread_(thread),
      window_(window),
      secret_(std::move(secret)),
      runScript_(std::move(runScript)),
      printer_(std::move(printer)) {}

void WinShell::showWindow() {
    thread_.post([this] { window_.bringToFront(); });
}

void WinShell::restoreWindow() {
    thread_.post([this] { window_.restore(); });
}

void WinShell::emit(std::string_view name, const nlohmann::ordered_json& payload) {
    // The script is built on the calling thread, so name and payload need not outlive the call;
    // only the finished text crosses to the window's thread.
    thread_.post([this, script = bridge::eventScript(secret_, name, payload)] { runScript_(script); });
}

void WinShell::openFileDialog_impl(const std::string& title, const std::vector<FileFilter>& filters,
                                   Done<std::string> done) {
    done(showOpenDialog(dialogOwner(), title, filters));
}

void WinShell::saveFileDialog_impl(const std::string& startFolder, const std::string& fileName,
                                   const std::string& title, const std::vector<FileFilter>& filters,
                                   Done<std::string> done) {
    done(showSaveDialog(dialogOwner(), startFolder, fileName, title, filters));
}

Result<void> WinShell::printToPdf(const std::string& html, const std::string& baseUri, const std::string& pdfPath,
                                  PaperSize paper) {
    auto page = toFilesystemPath(pdfPath);
    // The page goes beside the PDF under the same stem: out.pdf gives out.html. A file already
    // there under that name is replaced, and nothing here removes the page afterwards.
    page.replace_extension(".html");
    const std::string pagePath = toUtf8Path(page);
    if (auto written = replaceFileContent(pagePath, pageFileText(html, baseUri)); !written) {
        return tl::unexpected(written.error());
    }
    const auto printed = waitOnWindow<void>(
        [this, pageUri = toWide(fileUriOf(pagePath)), pdf = toWide(pdfPath), paper](Done<void> done) {
            printer_.toPdf(pageUri, pdf, paper, std::move(done));
        });
    // Two results are nested: the outer one is empty when the window went away before an answer,
    // the inner one is the printer's own.
    if (!printed) return windowClosedBeforePdf();
    return *printed;
}

Result<bool> WinShell::printWithDialog(const std::string& html, const std::string& baseUri, PaperSize paper) {
    // Stays in scope until waitOnWindow returns, because the web view loads the page from this
    // folder.
    auto folder = PrivateTemporaryFolder::create("quillion-print-");
    if (!folder) return tl::unexpected(folder.error());
    const std::string pagePath = toUtf8Path(folder->path() / "print.html");
    if (auto written = replaceFileContent(pagePath, pageFileText(html, baseUri, pageRule(paper))); !written) {
        return tl::unexpected(written.error());
    }
    const auto shown = waitOnWindow<void>([this, pageUri = toWide(fileUriOf(pagePath))](Done<void> done) {
        printer_.withDialog(pageUri, std::move(done));
    });
    // Only a printer error is returned as one. A window that went away counts like a cancel and
    // ends in false.
    if (shown && !*shown) return tl::unexpected(shown->error());
    return false;
}

void WinShell::quit() {
    thread_.post([this] { window_.requestClose(); });
}

bool WinShell::postToWindow_impl(std::function<void()> work) { return thread_.post(std::move(work)); }

Result<void> WinShell::openWithDefaultProgram(const std::string& path) {
    // The shell's open verb, as a double click in Explorer, on the window's thread, which
    // has COM as the verb's handlers expect; what would run was refused before this.
    auto opened = waitOnWindow<void>([path](Done<void> done) {
        const auto result = reinterpret_cast<INT_PTR>(
            ::ShellExecuteW(nullptr, L"open", toWide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
        // ShellExecuteW signals success with a value above 32; it is a number in the form of a
        // handle, not a handle to close.
        if (result > 32) return done({});
        if (result == SE_ERR_NOASSOC) return done(fail("no program is set to open files of its type"));
        done(fail(systemMessage(::GetLastError())));
    });
    if (!opened) return fail("the window closed before " + path + " could be opened");
    if (!*opened) return fail("Could not open " + path + ": " + opened->error().message);
    return {};
}

bool WinShell::onWindowThread_impl() const { return thread_.isWindowThread(); }

HWND WinShell::dialogOwner() const {
    return ::IsWindowVisible(window_.handle()) ? window_.handle() : nullptr;
}

}  // namespace quillion::win

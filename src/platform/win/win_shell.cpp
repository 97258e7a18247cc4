#include "platform/win/win_shell.hpp"

#include <future>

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

struct WinShell::PendingDialog {
    std::once_flag settled;
    std::promise<Result<std::string>> answer;

    void settle(Result<std::string> result) {
        std::call_once(settled, [&] { answer.set_value(std::move(result)); });
    }
};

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
    thread_.post([this, script = bridge::eventScript(secret_, name, payload)] { runScript_(script); });
}

Result<std::string> WinShell::openFileDialog(const std::string& title,
                                             const std::vector<FileFilter>& filters) {
    return runDialog([title, filters](HWND owner) { return showOpenDialog(owner, title, filters); });
}

Result<std::string> WinShell::saveFileDialog(const std::string& startFolder,
                                             const std::string& fileName, const std::string& title,
                                             const std::vector<FileFilter>& filters) {
    if (auto checked = checkDefaultDirectory(startFolder); !checked) {
        return tl::unexpected(checked.error());
    }
    return runDialog([startFolder, fileName, title, filters](HWND owner) {
        return showSaveDialog(owner, startFolder, fileName, title, filters);
    });
}

Result<void> WinShell::printToPdf(const std::string& html, const std::string& baseUri, const std::string& pdfPath,
                                  PaperSize paper) {
    auto page = toFilesystemPath(pdfPath);
    page.replace_extension(".html");
    const std::string pagePath = toUtf8Path(page);
    if (auto written = replaceFileContent(pagePath, pageFileText(html, baseUri)); !written) {
        return tl::unexpected(written.error());
    }
    static const std::string printed = "printed";
    const auto answer = runOnWindow(
        [this, pageUri = toWide(fileUriOf(pagePath)), pdf = toWide(pdfPath), paper](HWND, Answer answer) {
            printer_.toPdf(pageUri, pdf, paper, [answer = std::move(answer)](Result<void> result) {
                if (!result) return answer(tl::unexpected(result.error()));
                answer(printed);
            });
        });
    if (!answer) return tl::unexpected(answer.error());
    if (*answer != printed) return fail("the window closed before the PDF was written");
    return {};
}

Result<bool> WinShell::printWithDialog(const std::string& html, const std::string& baseUri, PaperSize paper) {
    auto folder = PrivateTemporaryFolder::create("quillion-print-");
    if (!folder) return tl::unexpected(folder.error());
    const std::string pagePath = toUtf8Path(folder->path() / "print.html");
    if (auto written = replaceFileContent(pagePath, pageFileText(html, baseUri, pageRule(paper))); !written) {
        return tl::unexpected(written.error());
    }
    const auto answer = runOnWindow([this, pageUri = toWide(fileUriOf(pagePath))](HWND, Answer answer) {
        printer_.withDialog(pageUri, [answer = std::move(answer)](Result<void> result) {
            if (!result) return answer(tl::unexpected(result.error()));
            answer(std::string());
        });
    });
    if (!answer) return tl::unexpected(answer.error());
    return false;
}

void WinShell::quit() {
    thread_.post([this] { window_.requestClose(); });
}

Result<void> WinShell::openWithDefaultProgram(const std::string& path) {
    // The shell's open verb, as a double click in Explorer; what would run was refused
    // before this.
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", toWide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32) return {};
    if (result == SE_ERR_NOASSOC) return fail("Could not open " + path + ": no program is set to open files of its type");
    return fail("Could not open " + path + ": " + systemMessage(::GetLastError()));
}

void WinShell::close() {
    std::set<std::shared_ptr<PendingDialog>> pending;
    {
        std::lock_guard lock(mu_);
        closed_ = true;
        pending.swap(pending_);
    }
    for (const auto& dialog : pending) dialog->settle(std::string());
}

Result<std::string> WinShell::runDialog(std::function<Result<std::string>(HWND owner)> show) {
    return runOnWindow([show = std::move(show)](HWND owner, Answer answer) { answer(show(owner)); });
}

Result<std::string> WinShell::runOnWindow(std::function<void(HWND owner, Answer answer)> start) {
    if (thread_.isWindowThread()) return fail("a dialog cannot wait on the window's own thread");
    auto dialog = std::make_shared<PendingDialog>();
    auto answer = dialog->answer.get_future();
    {
        std::lock_guard lock(mu_);
        if (closed_) return std::string();
        pending_.insert(dialog);
    }
    const bool posted = thread_.post([this, dialog, start = std::move(start)] {
        // Modal to the window only while it is visible, as a hidden owner would hide it too.
        const HWND owner = ::IsWindowVisible(window_.handle()) ? window_.handle() : nullptr;
        start(owner, [dialog](Result<std::string> result) { dialog->settle(std::move(result)); });
    });
    if (!posted) dialog->settle(std::string());
    auto result = answer.get();
    std::lock_guard lock(mu_);
    pending_.erase(dialog);
    return result;
}

}  // namespace quillion::win

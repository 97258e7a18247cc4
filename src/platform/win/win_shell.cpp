#include "platform/win/win_shell.hpp"

#include <future>

#include "bridge/scripts.hpp"
#include "platform/win/win_dialogs.hpp"

namespace quillion::win {

struct WinShell::PendingDialog {
    std::once_flag settled;
    std::promise<Result<std::string>> answer;

    void settle(Result<std::string> result) {
        std::call_once(settled, [&] { answer.set_value(std::move(result)); });
    }
};

WinShell::WinShell(WindowThread& thread, MainWindow& window, std::string secret,
                   std::function<void(const std::string&)> runScript)
    : thread_(thread), window_(window), secret_(std::move(secret)), runScript_(std::move(runScript)) {}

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

Result<void> WinShell::printToPdf(const std::string&, const std::string&, const std::string&, PaperSize) {
    return fail("exporting as PDF is not available on Windows yet: export as HTML and print that");
}

Result<bool> WinShell::printWithDialog(const std::string&, const std::string&, PaperSize) {
    return fail("printing is not available on Windows yet: export as HTML and print that");
}

void WinShell::quit() {
    thread_.post([this] { window_.requestClose(); });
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
    if (thread_.isWindowThread()) return fail("a dialog cannot wait on the window's own thread");
    auto dialog = std::make_shared<PendingDialog>();
    auto answer = dialog->answer.get_future();
    {
        std::lock_guard lock(mu_);
        if (closed_) return std::string();
        pending_.insert(dialog);
    }
    const bool posted = thread_.post([this, dialog, show = std::move(show)] {
        // Modal to the window only while it is visible, as a hidden owner would hide it too.
        const HWND owner = ::IsWindowVisible(window_.handle()) ? window_.handle() : nullptr;
        dialog->settle(show(owner));
    });
    if (!posted) dialog->settle(std::string());
    auto result = answer.get();
    std::lock_guard lock(mu_);
    pending_.erase(dialog);
    return result;
}

}  // namespace quillion::win

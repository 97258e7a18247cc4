#pragma once
// The shell context handed to the App. Every member may be called from any thread: work on
// the window hops to the window's thread, and the dialogs block their caller until the user
// closes them (or the window goes away, which counts as a cancel).
#include <functional>
#include <string>

#include "core/shell/shell.hpp"
#include "platform/win/win_window.hpp"
#include "platform/win/win_window_thread.hpp"

namespace quillion::win {

// The web view's printing of a page at a file: address (window thread only; see
// PageView::printToPdf and printWithDialog).
struct PagePrinter {
    std::function<void(const std::wstring& pageUri, const std::wstring& pdfPath, PaperSize paper,
                       std::function<void(Result<void>)> done)>
        toPdf;
    std::function<void(const std::wstring& pageUri, std::function<void(Result<void>)> done)> withDialog;
};

class WinShell final : public Shell {
public:
    // runScript: runs a script in the page (window thread only), or does nothing while there
    // is no page. secret: this launch's; events reach the page only through the bridge
    // script holding it.
    WinShell(WindowThread& thread, MainWindow& window, std::string secret,
             std::function<void(const std::string&)> runScript, PagePrinter printer);

    void showWindow() override;
    void restoreWindow() override;
    void emit(std::string_view name, const nlohmann::ordered_json& payload) override;
    Result<void> printToPdf(const std::string& html, const std::string& baseUri,
                            const std::string& pdfPath, PaperSize paper) override;
    // The web view's print dialog does not tell a print from a cancel: false either way.
    Result<bool> printWithDialog(const std::string& html, const std::string& baseUri,
                                 PaperSize paper) override;
    void quit() override;
    Result<void> openWithDefaultProgram(const std::string& path) override;
    // None yet: until this shell has its own watcher, the page's look at the file before
    // each autosave is what catches a change made by another program.
    FileWatcher* fileWatcher() override { return nullptr; }

    // After the message loop ended: pending dialogs answer "" and later ones too.
    void close() { windowGone(); }

private:
    void openFileDialog_impl(const std::string& title, const std::vector<FileFilter>& filters,
                             Done<std::string> done) override;
    void saveFileDialog_impl(const std::string& startFolder, const std::string& fileName,
                             const std::string& title, const std::vector<FileFilter>& filters,
                             Done<std::string> done) override;
    bool postToWindow_impl(std::function<void()> work) override;
    bool onWindowThread_impl() const override;
    // The owner of a dialog: the window while it is visible, as a hidden owner would hide
    // the dialog too. Window thread only.
    HWND dialogOwner() const;

    WindowThread& thread_;
    MainWindow& window_;
    const std::string secret_;
    std::function<void(const std::string&)> runScript_;
    PagePrinter printer_;
};

}  // namespace quillion::win

#pragma once
// The shell context handed to the App. Every member may be called from any thread: work on
// the window hops to the main loop here, and the dialogs block their caller until the user
// closes them (or the window goes away, which counts as a cancel).
#include <memory>
#include <mutex>
#include <set>

#include "core/shell/shell.hpp"
#include "platform/gtk/gtk_file_watcher.hpp"
#include "platform/gtk/gtk_main_window.hpp"

namespace quillion::gtk {

class GtkShell final : public Shell {
public:
    // secret: this launch's; events reach the page only through the bridge script holding it.
    GtkShell(MainWindow& mainWindow, std::string secret);

    void showWindow() override;
    void restoreWindow() override;
    void emit(std::string_view name, const nlohmann::ordered_json& payload) override;
    Result<std::string> openFileDialog(const std::string& title,
                                       const std::vector<FileFilter>& filters) override;
    Result<std::string> saveFileDialog(const std::string& startFolder, const std::string& fileName,
                                       const std::string& title,
                                       const std::vector<FileFilter>& filters) override;
    Result<void> printToPdf(const std::string& html, const std::string& baseUri,
                            const std::string& pdfPath, PaperSize paper) override;
    Result<bool> printWithDialog(const std::string& html, const std::string& baseUri,
                                 PaperSize paper) override;
    void quit() override;
    Result<void> openWithDefaultProgram(const std::string& path) override;
    FileWatcher* fileWatcher() override;

    // After the main loop ended: pending dialogs answer "" and later ones fail, and no file
    // is watched any more.
    void close();

private:
    struct PendingDialog;
    using ShowDialog = std::function<void(GtkWindow* parent, std::function<void(Result<std::string>)>)>;
    Result<std::string> runDialog(ShowDialog show);

    MainWindow& main_;
    const std::string secret_;
    GtkFileWatcher watcher_;
    std::mutex mu_;
    bool closed_ = false;                            // guarded by mu_
    std::set<std::shared_ptr<PendingDialog>> pending_;  // guarded by mu_
};

}  // namespace quillion::gtk

#pragma once
// The shell context handed to the App. Every member may be called from any thread: work on
// the window hops to the main loop here, and the dialogs block their caller until the user
// closes them (or the window goes away, which counts as a cancel).
#include <functional>
#include <string>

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
    Result<void> printToPdf(const std::string& html, const std::string& baseUri,
                            const std::string& pdfPath, PaperSize paper) override;
    Result<bool> printWithDialog(const std::string& html, const std::string& baseUri,
                                 PaperSize paper) override;
    void quit() override;
    Result<void> openWithDefaultProgram(const std::string& path) override;
    FileWatcher* fileWatcher() override;

    // After the main loop ended: pending dialogs answer "" and later ones too, and no file
    // is watched any more.
    void close();

private:
    void openFileDialog_impl(const std::string& title, const std::vector<FileFilter>& filters,
                             Done<std::string> done) override;
    void saveFileDialog_impl(const std::string& startFolder, const std::string& fileName,
                             const std::string& title, const std::vector<FileFilter>& filters,
                             Done<std::string> done) override;
    bool postToWindow_impl(std::function<void()> work) override;
    bool onWindowThread_impl() const override;

    MainWindow& main_;
    const std::string secret_;
    GtkFileWatcher watcher_;
};

}  // namespace quillion::gtk

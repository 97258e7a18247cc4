/*
 * Carries the shell's calls from whichever thread makes them to the GTK window. Window actions and
 * page events go through runOnMainThread and test main_.window or main_.view only inside the
 * posted work, since both turn null once the window is destroyed. Printing and opening a file go
 * through waitOnWindow, whose result has two layers: empty when the window went away first,
 * otherwise the operation's own Result. Closing stops the file watcher and then ends the waits.
 */
#include "platform/gtk/gtk_shell.hpp"

#include "bridge/scripts.hpp"
#include "platform/gtk/gtk_dialogs.hpp"
#include "platform/gtk/gtk_main_thread.hpp"
#include "platform/gtk/gtk_navigation.hpp"
#include "platform/gtk/gtk_pdf_links.hpp"
#include "platform/gtk/gtk_print.hpp"

namespace quillion::gtk {

GtkShell::GtkShell(MainWindow& mainWindow, std::string secret)
    : main_(mainWindow), secret_(std::move(secret)) {}

void GtkShell::showWindow() {
    runOnMainThread([this] {
        // Before the page's first load the window stays hidden; that load shows it anyway.
        if (main_.window && main_.pageShown) {
            // Presenting follows unminimizing, so a window brought back from the taskbar also
            // comes to the front.
            gtk_window_unminimize(main_.window);
            gtk_window_present(main_.window);
        }
    });
}

void GtkShell::restoreWindow() {
    runOnMainThread([this] {
        // A fullscreen window is left exactly as it is; otherwise both the minimized and the
        // maximized state are undone.
        if (main_.window && !gtk_window_is_fullscreen(main_.window)) {
            gtk_window_unminimize(main_.window);
            gtk_window_unmaximize(main_.window);
        }
    });
}

void GtkShell::emit(std::string_view name, const nlohmann::ordered_json& payload) {
    // The script text is built on the calling thread and moved into the hop, so name and payload
    // need not outlive this call.
    runOnMainThread([this, script = bridge::eventScript(secret_, name, payload)] {
        if (main_.view) {
            webkit_web_view_evaluate_javascript(main_.view, script.c_str(), -1, nullptr, nullptr,
                                                nullptr, nullptr, nullptr);
        }
    });
}

void GtkShell::openFileDialog_impl(const std::string& title, const std::vector<FileFilter>& filters,
                                   Done<std::string> done) {
    showOpenDialog(main_.window, title, filters, std::move(done));
}

void GtkShell::saveFileDialog_impl(const std::string& startFolder, const std::string& fileName,
                                   const std::string& title, const std::vector<FileFilter>& filters,
                                   Done<std::string> done) {
    showSaveDialog(main_.window, startFolder, fileName, title, filters, std::move(done));
}

Result<void> GtkShell::printToPdf(const std::string& html, const std::string& baseUri,
                                  const std::string& pdfPath, PaperSize paper) {
    // Waits as a dialog does, and like one ends with the window.
    const auto links = waitOnWindow<std::vector<DocumentLink>>([html, baseUri, pdfPath, paper](auto done) {
        printHtmlToPdf(html, baseUri, pdfPath, paper, std::move(done));
    });
    // No outer value means the window went before the printer answered; the next line passes on an
    // error from the printing itself.
    if (!links) return windowClosedBeforePdf();
    if (!*links) return tl::unexpected(links->error());
    // Here, off the main thread: a long document's pages take a while to read back.
    return finishPrintedPdf(pdfPath, **links);
}

// False covers both a cancelled dialog and a window that went away; an error from printing is
// passed on unchanged.
Result<bool> GtkShell::printWithDialog(const std::string& html, const std::string& baseUri,
                                       PaperSize paper) {
    const auto printed = waitOnWindow<bool>([this, html, baseUri, paper](auto done) {
        printHtmlWithDialog(main_.window, html, baseUri, paper, std::move(done));
    });
    // The window went away before the user chose: nothing was printed.
    return printed ? *printed : false;
}

void GtkShell::quit() {
    runOnMainThread([this] {
        if (main_.window) {
            // Closes as the user's own close button does, so handlers of the window's close
            // request still get their say.
            gtk_window_close(main_.window);
        }
    });
}

Result<void> GtkShell::openWithDefaultProgram(const std::string& path) {
    g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
    g_autofree char* uri = g_file_get_uri(file);
    // The lambda owns a copy of the URI, as g_autofree releases the original when this method
    // returns.
    const auto launched = waitOnWindow<void>([uri = std::string(uri)](Done<void> done) {
        launchDefaultFor(uri, std::move(done));
    });
    if (!launched) return fail("the window has closed");
    if (!*launched) return fail("Could not open " + path + ": " + launched->error().message);
    return {};
}

FileWatcher* GtkShell::fileWatcher() { return &watcher_; }

void GtkShell::close() {
    watcher_.close();
    // Run calls close before it waits for the worker threads, so calls still blocked on the window
    // can return within that wait.
    windowGone();
}

bool GtkShell::postToWindow_impl(std::function<void()> work) {
    runOnMainThread(std::move(work));
    // True says only that the work was handed over, not that a window was there for it.
    return true;
}

bool GtkShell::onWindowThread_impl() const { return isMainThread(); }

}  // namespace quillion::gtk

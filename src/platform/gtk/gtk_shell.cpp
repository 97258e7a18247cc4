#include "platform/gtk/gtk_shell.hpp"

#include <future>

#include "bridge/scripts.hpp"
#include "platform/gtk/gtk_dialogs.hpp"
#include "platform/gtk/gtk_main_thread.hpp"
#include "platform/gtk/gtk_navigation.hpp"
#include "platform/gtk/gtk_pdf_links.hpp"
#include "platform/gtk/gtk_print.hpp"

namespace quillion::gtk {

struct GtkShell::PendingDialog {
    std::once_flag settled;
    std::promise<Result<std::string>> answer;

    void settle(Result<std::string> result) {
        std::call_once(settled, [&] { answer.set_value(std::move(result)); });
    }
};

GtkShell::GtkShell(MainWindow& mainWindow, std::string secret)
    : main_(mainWindow), secret_(std::move(secret)) {}

void GtkShell::showWindow() {
    runOnMainThread([this] {
        // Before the page's first load the window stays hidden; that load shows it anyway.
        if (main_.window && main_.pageShown) {
            gtk_window_unminimize(main_.window);
            gtk_window_present(main_.window);
        }
    });
}

void GtkShell::restoreWindow() {
    runOnMainThread([this] {
        if (main_.window && !gtk_window_is_fullscreen(main_.window)) {
            gtk_window_unminimize(main_.window);
            gtk_window_unmaximize(main_.window);
        }
    });
}

void GtkShell::emit(std::string_view name, const nlohmann::ordered_json& payload) {
    runOnMainThread([this, script = bridge::eventScript(secret_, name, payload)] {
        if (main_.view) {
            webkit_web_view_evaluate_javascript(main_.view, script.c_str(), -1, nullptr, nullptr,
                                                nullptr, nullptr, nullptr);
        }
    });
}

Result<std::string> GtkShell::openFileDialog(const std::string& title,
                                             const std::vector<FileFilter>& filters) {
    return runDialog([title, filters](GtkWindow* parent, auto done) {
        showOpenDialog(parent, title, filters, std::move(done));
    });
}

Result<std::string> GtkShell::saveFileDialog(const std::string& startFolder,
                                             const std::string& fileName, const std::string& title,
                                             const std::vector<FileFilter>& filters) {
    // Checked here as well, so a missing folder fails even when the window is gone.
    if (auto checked = checkDefaultDirectory(startFolder); !checked) {
        return tl::unexpected(checked.error());
    }
    return runDialog([startFolder, fileName, title, filters](GtkWindow* parent, auto done) {
        showSaveDialog(parent, startFolder, fileName, title, filters, std::move(done));
    });
}

Result<void> GtkShell::printToPdf(const std::string& html, const std::string& baseUri,
                                  const std::string& pdfPath, PaperSize paper) {
    // Waits as a dialog does, and like one ends with the window: "" then means no PDF.
    static const std::string printed = "printed";
    auto links = std::make_shared<std::vector<DocumentLink>>();
    const auto answer = runDialog([html, baseUri, pdfPath, paper, links](GtkWindow*, auto done) {
        printHtmlToPdf(html, baseUri, pdfPath, paper,
                       [done = std::move(done), links](Result<std::vector<DocumentLink>> result) {
                           if (!result) return done(tl::unexpected(result.error()));
                           *links = std::move(*result);
                           done(printed);
                       });
    });
    if (!answer) return tl::unexpected(answer.error());
    if (*answer != printed) return fail("the window closed before the PDF was written");
    // Here, off the main thread: a long document's pages take a while to read back.
    return addLinksToPdf(pdfPath, *links);
}

Result<bool> GtkShell::printWithDialog(const std::string& html, const std::string& baseUri,
                                       PaperSize paper) {
    static const std::string printed = "printed";
    const auto answer = runDialog([html, baseUri, paper](GtkWindow* parent, auto done) {
        printHtmlWithDialog(parent, html, baseUri, paper, [done = std::move(done)](Result<bool> result) {
            if (!result) return done(tl::unexpected(result.error()));
            done(*result ? printed : std::string());
        });
    });
    if (!answer) return tl::unexpected(answer.error());
    return *answer == printed;
}

void GtkShell::quit() {
    runOnMainThread([this] {
        if (main_.window) {
            gtk_window_close(main_.window);
        }
    });
}

Result<void> GtkShell::openWithDefaultProgram(const std::string& path) {
    {
        std::lock_guard lock(mu_);
        if (closed_) return fail("the window has closed");
    }
    g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
    g_autofree char* uri = g_file_get_uri(file);
    auto answer = std::make_shared<std::promise<Result<void>>>();
    auto answered = answer->get_future();
    runOnMainThread([answer, uri = std::string(uri)] {
        launchDefaultFor(uri, [answer](Result<void> launched) { answer->set_value(std::move(launched)); });
    });
    // The desktop answers within moments; a main loop that has ended never runs the launch.
    if (answered.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        return fail("the desktop did not answer when asked to open " + path);
    }
    auto launched = answered.get();
    if (!launched) return fail("Could not open " + path + ": " + launched.error().message);
    return launched;
}

FileWatcher* GtkShell::fileWatcher() { return &watcher_; }

void GtkShell::close() {
    watcher_.close();
    std::set<std::shared_ptr<PendingDialog>> pending;
    {
        std::lock_guard lock(mu_);
        closed_ = true;
        pending.swap(pending_);
    }
    for (const auto& dialog : pending) {
        dialog->settle(std::string());
    }
}

Result<std::string> GtkShell::runDialog(ShowDialog show) {
    if (isMainThread()) {
        return fail("a dialog cannot wait on the window's own thread");
    }
    auto dialog = std::make_shared<PendingDialog>();
    auto answer = dialog->answer.get_future();
    {
        std::lock_guard lock(mu_);
        if (closed_) {
            return std::string();
        }
        pending_.insert(dialog);
    }
    runOnMainThread([this, dialog, show = std::move(show)] {
        {
            std::lock_guard lock(mu_);
            if (closed_) {
                return;
            }
        }
        show(main_.window, [dialog](Result<std::string> result) { dialog->settle(std::move(result)); });
    });
    auto result = answer.get();
    std::lock_guard lock(mu_);
    pending_.erase(dialog);
    return result;
}

}  // namespace quillion::gtk

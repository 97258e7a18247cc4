#include "platform/gtk/gtk_dialogs.hpp"

#include <string_view>

#include "platform/gtk/gtk_object.hpp"

namespace quillion::gtk {
namespace {

std::vector<std::string> splitPatterns(std::string_view patterns) {
    std::vector<std::string> result;
    while (!patterns.empty()) {
        const auto end = patterns.find(';');
        const auto pattern = patterns.substr(0, end);
        if (!pattern.empty()) {
            result.emplace_back(pattern);
        }
        patterns = end == std::string_view::npos ? std::string_view{} : patterns.substr(end + 1);
    }
    return result;
}

GObjectPtr<GtkFileFilter> toGtkFilter(const FileFilter& filter) {
    auto gtkFilter = adopt(gtk_file_filter_new());
    gtk_file_filter_set_name(gtkFilter.get(), filter.displayText.c_str());
    for (const auto& pattern : splitPatterns(filter.pattern)) {
        const std::string_view extension = std::string_view(pattern).substr(2);
        if (pattern == "*.*") {
            // "*.*" means every file where these filters come from, not only names with a dot.
            gtk_file_filter_add_pattern(gtkFilter.get(), "*");
        } else if (pattern.starts_with("*.") && extension.find_first_of("*?[") == std::string_view::npos) {
            // Suffixes match without regard to letter case, so NOTES.MD is offered too.
            gtk_file_filter_add_suffix(gtkFilter.get(), std::string(extension).c_str());
        } else {
            gtk_file_filter_add_pattern(gtkFilter.get(), pattern.c_str());
        }
    }
    return gtkFilter;
}

struct DialogRun {
    GObjectPtr<GtkFileChooserNative> chooser;
    DialogDone done;
    std::vector<FileFilter> filters;
    bool save = false;
};

void onResponse(GtkNativeDialog* dialog, int response, gpointer data) {
    std::unique_ptr<DialogRun> run(static_cast<DialogRun*>(data));
    g_signal_handlers_disconnect_by_data(dialog, data);
    std::string chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
        auto file = adopt(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)));
        if (file) {
            g_autofree char* path = g_file_get_path(file.get());
            if (path) {
                chosen = path;
            }
        }
    }
    if (run->save && !chosen.empty()) {
        chosen = withDefaultExtension(chosen, run->filters);
    }
    gtk_native_dialog_destroy(dialog);
    run->done(std::move(chosen));
}

void showDialog(GtkWindow* parent, GtkFileChooserAction action, const std::string& title,
                const std::vector<FileFilter>& filters, const std::string& startFolder,
                const std::string& fileName, DialogDone done) {
    const bool save = action == GTK_FILE_CHOOSER_ACTION_SAVE;
    GtkWindow* owner = parent && gtk_widget_get_visible(GTK_WIDGET(parent)) ? parent : nullptr;
    auto chooser = adopt(gtk_file_chooser_native_new(title.c_str(), owner, action,
                                                     save ? "_Save" : "_Open", "_Cancel"));
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser.get()), owner != nullptr);
    auto* fileChooser = GTK_FILE_CHOOSER(chooser.get());
    for (const auto& filter : filters) {
        gtk_file_chooser_add_filter(fileChooser, toGtkFilter(filter).get());
    }
    if (!startFolder.empty()) {
        auto folder = adopt(g_file_new_for_path(startFolder.c_str()));
        g_autoptr(GError) error = nullptr;
        if (!gtk_file_chooser_set_current_folder(fileChooser, folder.get(), &error)) {
            done(fail(error->message));
            return;
        }
    }
    if (!fileName.empty()) {
        gtk_file_chooser_set_current_name(fileChooser, fileName.c_str());
    }
    auto* run = new DialogRun{nullptr, std::move(done), filters, save};
    run->chooser = std::move(chooser);
    g_signal_connect(run->chooser.get(), "response", G_CALLBACK(onResponse), run);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(run->chooser.get()));
}

}  // namespace

std::string withDefaultExtension(const std::string& path, const std::vector<FileFilter>& filters) {
    if (filters.empty()) {
        return path;
    }
    const auto patterns = splitPatterns(filters.front().pattern);
    if (patterns.empty() || !patterns.front().starts_with("*.")) {
        return path;
    }
    const auto slash = path.rfind('/');
    const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.find('.') != std::string_view::npos) {
        return path;
    }
    return path + patterns.front().substr(1);
}

void showOpenDialog(GtkWindow* parent, const std::string& title,
                    const std::vector<FileFilter>& filters, DialogDone done) {
    showDialog(parent, GTK_FILE_CHOOSER_ACTION_OPEN, title, filters, {}, {}, std::move(done));
}

void showSaveDialog(GtkWindow* parent, const std::string& startFolder, const std::string& fileName,
                    const std::string& title, const std::vector<FileFilter>& filters,
                    DialogDone done) {
    showDialog(parent, GTK_FILE_CHOOSER_ACTION_SAVE, title, filters, startFolder, fileName,
               std::move(done));
}

}  // namespace quillion::gtk

#include "platform/gtk/gtk_dialogs.hpp"

#include <string_view>

#include "core/shell/save_name.hpp"
#include "platform/gtk/gtk_object.hpp"

namespace quillion::gtk {
namespace {

// Marks a save dialog of ours and holds its filters for completing the typed name.
constexpr const char* saveFiltersKey = "quillion-save-filters";
// Holds the DialogRun; freeing it answers a dialog that went away without a response.
constexpr const char* runKey = "quillion-dialog-run";

GObjectPtr<GtkFileFilter> toGtkFilter(const FileFilter& filter) {
    auto gtkFilter = adopt(gtk_file_filter_new());
    gtk_file_filter_set_name(gtkFilter.get(), filter.displayText.c_str());
    for (const auto& pattern : filterPatterns(filter)) {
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
    DialogDone done;
    std::vector<FileFilter> filters;
    bool answered = false;

    void answer(Result<std::string> result) {
        if (!answered) {
            answered = true;
            done(std::move(result));
        }
    }
    ~DialogRun() { answer(std::string()); }
};

bool isExistingFolder(GFile* file) {
    return file && g_file_query_file_type(file, G_FILE_QUERY_INFO_NONE, nullptr) == G_FILE_TYPE_DIRECTORY;
}

// Runs before the dialog's own handlers, which ask whether to replace an existing file: the
// typed name gets its extension first, so the question names the file that will be written
// and answering Cancel leaves the completed name in the dialog.
gboolean completeTypedName(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count < 2 || g_value_get_int(&values[1]) != GTK_RESPONSE_ACCEPT) {
        return TRUE;
    }
    auto* dialog = static_cast<GObject*>(g_value_get_object(&values[0]));
    const auto* filters =
        static_cast<const std::vector<FileFilter>*>(g_object_get_data(dialog, saveFiltersKey));
    if (!filters) {
        return TRUE;
    }
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    g_autofree char* typed = gtk_file_chooser_get_current_name(chooser);
    if (!typed || !*typed) {
        return TRUE;
    }
    // A folder's name is typed to go into it, not to save over it.
    auto file = adopt(gtk_file_chooser_get_file(chooser));
    if (isExistingFolder(file.get())) {
        return TRUE;
    }
    const std::string completed = completeSaveName(typed, *filters);
    if (completed != typed) {
        gtk_file_chooser_set_current_name(chooser, completed.c_str());
    }
    return TRUE;
}

void installNameCompletion() {
    static const gulong hook = g_signal_add_emission_hook(
        g_signal_lookup("response", GTK_TYPE_DIALOG), 0, completeTypedName, nullptr, nullptr);
    (void)hook;
}

void onResponse(GtkDialog* dialog, int response, gpointer) {
    auto* run = static_cast<DialogRun*>(g_object_get_data(G_OBJECT(dialog), runKey));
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
    run->answer(std::move(chosen));
    gtk_window_destroy(GTK_WINDOW(dialog));
}

void showDialog(GtkWindow* parent, GtkFileChooserAction action, const std::string& title,
                const std::vector<FileFilter>& filters, const std::string& startFolder,
                const std::string& fileName, DialogDone done) {
    const bool save = action == GTK_FILE_CHOOSER_ACTION_SAVE;
    GtkWindow* owner = parent && gtk_widget_get_visible(GTK_WIDGET(parent)) ? parent : nullptr;
    // A dialog of our own rather than GtkFileChooserNative: only with the dialog in hand can
    // the typed name be completed before GTK asks about replacing a file.
    GtkWidget* widget = gtk_file_chooser_dialog_new(title.c_str(), owner, action, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open",
                                                    GTK_RESPONSE_ACCEPT, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(widget);
    gtk_dialog_set_default_response(GTK_DIALOG(widget), GTK_RESPONSE_ACCEPT);
    gtk_window_set_modal(GTK_WINDOW(widget), owner != nullptr);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(widget), TRUE);
    for (const auto& filter : filters) {
        gtk_file_chooser_add_filter(chooser, toGtkFilter(filter).get());
    }
    if (!startFolder.empty()) {
        auto folder = adopt(g_file_new_for_path(startFolder.c_str()));
        g_autoptr(GError) error = nullptr;
        if (!gtk_file_chooser_set_current_folder(chooser, folder.get(), &error)) {
            gtk_window_destroy(GTK_WINDOW(widget));
            done(fail(error->message));
            return;
        }
    }
    if (!fileName.empty()) {
        gtk_file_chooser_set_current_name(chooser, fileName.c_str());
    }
    auto* run = new DialogRun{std::move(done), filters};
    g_object_set_data_full(G_OBJECT(widget), runKey, run,
                           [](gpointer data) { delete static_cast<DialogRun*>(data); });
    if (save) {
        installNameCompletion();
        g_object_set_data(G_OBJECT(widget), saveFiltersKey, &run->filters);
    }
    g_signal_connect(widget, "response", G_CALLBACK(onResponse), nullptr);
    gtk_window_present(GTK_WINDOW(widget));
}

}  // namespace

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

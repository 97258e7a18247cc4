/*
 * Turns the end of a view's web process into one error dialog and one call of the stored callback.
 * The termination handler picks its texts by the reason, gives the log text to the callback at
 * once, then presents the dialog without waiting for it. The response handler later destroys the
 * dialog and the window it spoke for. Between the two, the window is known only through a weak
 * reference attached to the dialog, so either may be destroyed first.
 */
#include "platform/gtk/gtk_page_crash.hpp"

#include "platform/gtk/gtk_window.hpp"

namespace quillion::gtk {
namespace {

constexpr const char* windowKey = "quillion-crashed-window";

// The message's hold on the window, which may go first (the close path was already on).
struct WindowRef {
    // GLib remembers this field's address, so a WindowRef must stay where it was built: it is made
    // on the heap and not copied.
    GWeakRef window;
    explicit WindowRef(GtkWindow* window) { g_weak_ref_init(&this->window, window); }
    ~WindowRef() { g_weak_ref_clear(&window); }
};

struct CrashText {
    const char* error;    // for the log
    const char* message;  // for the user
};

CrashText crashText(WebKitWebProcessTerminationReason reason) {
    if (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT) {
        return {"the editor's web process ran out of memory and was stopped",
                "The editor's web process ran out of memory and was stopped, and Quillion needs "
                "to be restarted."};
    }
    return {"the editor's web process crashed",
            "The editor's web process crashed, and Quillion needs to be restarted."};
}

// The window goes with the message: it has nothing left to show.
void onMessageClosed(GtkDialog* message, int, gpointer) {
    auto* ref = static_cast<WindowRef*>(g_object_get_data(G_OBJECT(message), windowKey));
    // Null when the window is already gone, else a strong reference that keeps it valid through
    // its own destroy and is given back after it. Both reads come before the dialog is destroyed,
    // since the WindowRef is freed with the dialog.
    auto* window = static_cast<GtkWindow*>(g_weak_ref_get(&ref->window));
    gtk_window_destroy(GTK_WINDOW(message));
    if (window) {
        gtk_window_destroy(window);
        g_object_unref(window);
    }
}

void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* window = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view)));
    // Ended on purpose by the program itself, or the window is going anyway.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || !window) {
        return;
    }
    const CrashText text = crashText(reason);
    (*static_cast<std::function<void(std::string)>*>(data))(text.error);
    // A window that is not on screen makes no parent for a modal dialog: the message then stands
    // alone.
    GtkWindow* owner = gtk_widget_get_visible(GTK_WIDGET(window)) ? window : nullptr;
    const auto flags = GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT);
    GtkWidget* message = gtk_message_dialog_new(owner, flags, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE,
                                                "%s", text.message);
    gtk_message_dialog_format_secondary_text(
        GTK_MESSAGE_DIALOG(message),
        "Changes made in the last moments before this may not have been saved. Start "
        "Quillion again to go on.");
    gtk_window_set_title(GTK_WINDOW(message), windowTitle);
    g_object_set_data_full(G_OBJECT(message), windowKey, new WindowRef(window),
                           [](gpointer ref) { delete static_cast<WindowRef*>(ref); });
    g_signal_connect(message, "response", G_CALLBACK(onMessageClosed), nullptr);
    gtk_window_present(GTK_WINDOW(message));
}

}  // namespace

void installPageCrashReport(WebKitWebView* view, std::function<void(std::string)> ended) {
    // The heap copy of the callback belongs to the signal connection and is deleted with it, at
    // the latest when the view goes.
    g_signal_connect_data(
        view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated),
        new std::function<void(std::string)>(std::move(ended)),
        [](gpointer data, GClosure*) { delete static_cast<std::function<void(std::string)>*>(data); },
        GConnectFlags(0));
}

}  // namespace quillion::gtk

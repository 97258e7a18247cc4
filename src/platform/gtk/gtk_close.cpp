#include "platform/gtk/gtk_close.hpp"

#include <memory>

#include "platform/gtk/gtk_object.hpp"

namespace quillion::gtk {
namespace {

constexpr const char* beforeCloseScript =
    "if (typeof window.quillionBeforeClose === \"function\") { await window.quillionBeforeClose(); } "
    "return true;";

// Lives as long as the window; the pending script and timer hold it too.
struct CloseState {
    GtkWindow* window = nullptr;  // weak: the window owns this state
    WebKitWebView* view = nullptr;
    bool asked = false;     // the page was asked to finish up
    bool finished = false;  // the page finished or the grace period ran out
    GObjectPtr<GCancellable> cancellable = adopt(g_cancellable_new());
    guint timer = 0;
};

void finishClose(const std::shared_ptr<CloseState>& state) {
    if (state->finished) {
        return;
    }
    state->finished = true;
    if (state->timer != 0) {
        g_source_remove(state->timer);
        state->timer = 0;
    }
    g_cancellable_cancel(state->cancellable.get());
    if (state->window) {
        gtk_window_destroy(state->window);
    }
}

gboolean onCloseRequest(GtkWindow*, gpointer data) {
    auto state = *static_cast<std::shared_ptr<CloseState>*>(data);
    if (state->finished) {
        return FALSE;
    }
    if (state->asked) {
        return TRUE;  // already waiting for the page; a second click changes nothing
    }
    state->asked = true;
    state->timer = g_timeout_add_seconds_full(
        G_PRIORITY_DEFAULT, closeGrace.count(),
        [](gpointer data) -> gboolean {
            auto state = *static_cast<std::shared_ptr<CloseState>*>(data);
            state->timer = 0;
            finishClose(state);
            return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<CloseState>(state),
        [](gpointer data) { delete static_cast<std::shared_ptr<CloseState>*>(data); });
    webkit_web_view_call_async_javascript_function(
        state->view, beforeCloseScript, -1, nullptr, nullptr, nullptr, state->cancellable.get(),
        [](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::shared_ptr<CloseState>> state(static_cast<std::shared_ptr<CloseState>*>(data));
            // The page's own failure must not keep the window open, so the result is not inspected.
            g_autoptr(GError) error = nullptr;
            g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(view), result, &error);
            finishClose(*state);
        },
        new std::shared_ptr<CloseState>(state));
    return TRUE;
}

}  // namespace

void installClosePath(GtkWindow* window, WebKitWebView* view) {
    auto* state = new std::shared_ptr<CloseState>(std::make_shared<CloseState>());
    (*state)->window = window;
    (*state)->view = view;
    g_signal_connect_data(
        window, "close-request", G_CALLBACK(onCloseRequest), state,
        [](gpointer data, GClosure*) {
            auto* state = static_cast<std::shared_ptr<CloseState>*>(data);
            (*state)->window = nullptr;
            delete state;
        },
        GConnectFlags(0));
}

}  // namespace quillion::gtk

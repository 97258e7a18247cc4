#include "platform/gtk/gtk_close.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "bridge/close_report.hpp"
#include "bridge/gate.hpp"
#include "platform/gtk/gtk_object.hpp"

namespace quillion::gtk {
namespace {

// The shell's own script world: the page cannot see or break what runs there.
constexpr const char* shellWorld = "quillion-shell";

// Counts the keys the page has taken. WebKit hands the page one key at a time and keeps the
// rest queued in this process, so at a close the page may not have seen every key typed
// before it; quillionKeysTaken waits until it has.
constexpr const char* keyCountScript = R"js((() => {
  let taken = 0;
  const waiting = new Set();
  addEventListener("keydown", () => {
    taken += 1;
    for (const check of waiting) check();
  }, true);
  // Resolves once count keys were taken and quietMs passed without another (so the last
  // one's edit is done), or after limitMs whatever happened.
  globalThis.quillionKeysTaken = (count, quietMs, limitMs) => new Promise((resolve) => {
    let quiet = 0;
    const finish = () => {
      clearTimeout(giveUp);
      clearTimeout(quiet);
      waiting.delete(check);
      resolve(taken);
    };
    const check = () => {
      if (taken < count) return;
      clearTimeout(quiet);
      quiet = setTimeout(finish, quietMs);
    };
    const giveUp = setTimeout(finish, limitMs);
    waiting.add(check);
    check();
  });
})();)js";

// Waits at most 2 s of the 3 s grace, so the page's hook still has time to write.
constexpr const char* keysTakenCall = "return await quillionKeysTaken(sent, 50, 2000);";

const std::string beforeCloseScript = "return await " + std::string(bridge::closeHookExpression) + ";";
const std::string handedEditsScript = "return " + std::string(bridge::handedEditsExpression) + ";";

// How long the message about lost edits stays up before the program ends anyway: a close
// that nobody sees (a logout, a window manager ending the session) must still end.
constexpr guint lossAlertSeconds = 120;

// A key press as the display stamped it: one physical press, however often it is dispatched.
struct PressSeen {
    guint32 time = 0;
    guint keycode = 0;
    bool operator==(const PressSeen&) const = default;
};

// The latest presses counted. A key the page leaves alone comes back through the window
// once the page has answered, possibly behind presses typed after it.
class RecentPresses {
public:
    // True the first time press is seen.
    bool add(const PressSeen& press) {
        if (std::find(seen_.begin(), seen_.end(), press) != seen_.end()) {
            return false;
        }
        seen_[next_] = press;
        next_ = (next_ + 1) % seen_.size();
        return true;
    }

private:
    std::array<PressSeen, 32> seen_{};
    std::size_t next_ = 0;
};

// Lives as long as the window; the pending scripts and timer hold it too.
struct CloseState {
    GtkWindow* window = nullptr;  // weak: the window owns this state
    WebKitWebView* view = nullptr;
    gint64 keysSent = 0;    // key presses passed to the page
    RecentPresses counted;
    bool asked = false;     // the close began: no new input, the page finishes up
    bool decided = false;   // the hook answered or the grace period ran out: what to keep is settled
    bool finished = false;  // the window is going
    std::optional<bridge::HandedEdits> handed;  // by the page, at the start of the close
    CloseHandlers handlers;
    GObjectPtr<GCancellable> cancellable = adopt(g_cancellable_new());
    guint timer = 0;
};

using StatePtr = std::shared_ptr<CloseState>;

void stopGraceTimer(CloseState& state) {
    if (state.timer != 0) {
        g_source_remove(state.timer);
        state.timer = 0;
    }
}

void finishClose(const StatePtr& state) {
    if (state->finished) {
        return;
    }
    state->finished = true;
    stopGraceTimer(*state);
    g_cancellable_cancel(state->cancellable.get());
    if (state->window) {
        gtk_window_destroy(state->window);
    }
}

// Says what was lost before the window goes, for lossAlertSeconds at most.
void alertLossThenClose(const StatePtr& state, const std::string& lost) {
    GtkWidget* alert = gtk_message_dialog_new(state->window, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                              GTK_BUTTONS_CLOSE, "Your unsaved edits could not be kept");
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(alert), "%s", lost.c_str());
    gtk_window_set_title(GTK_WINDOW(alert), "Edits not kept");
    struct Shown {
        StatePtr state;
        GtkWindow* alert;
        guint timer = 0;
    };
    auto* shown = new Shown{state, GTK_WINDOW(alert)};
    const auto done = [](Shown* shown) {
        if (shown->timer != 0) g_source_remove(shown->timer);
        gtk_window_destroy(shown->alert);
        finishClose(shown->state);
        delete shown;
    };
    g_signal_connect_swapped(alert, "response", G_CALLBACK(+done), shown);
    shown->timer = g_timeout_add_seconds(
        lossAlertSeconds,
        [](gpointer data) -> gboolean {
            auto* shown = static_cast<Shown*>(data);
            shown->timer = 0;
            gtk_dialog_response(GTK_DIALOG(shown->alert), GTK_RESPONSE_CLOSE);
            return G_SOURCE_REMOVE;
        },
        shown);
    gtk_window_present(GTK_WINDOW(alert));
}

void closeTellingLosses(const StatePtr& state, const std::string& lost) {
    if (lost.empty() || !state->window) {
        finishClose(state);
        return;
    }
    alertLossThenClose(state, lost);
}

void runBeforeCloseHook(const StatePtr& state) {
    webkit_web_view_call_async_javascript_function(
        state->view, beforeCloseScript.c_str(), -1, nullptr, nullptr, nullptr, state->cancellable.get(),
        [](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<StatePtr> state(static_cast<StatePtr*>(data));
            // The page's own failure must not keep the window open: it reports nothing.
            g_autoptr(GError) error = nullptr;
            g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(view), result, &error);
            bridge::CloseReport report;
            if (value && jsc_value_is_string(value)) {
                g_autofree char* text = jsc_value_to_string(value);
                report = bridge::readCloseReport(text);
            }
            CloseState& close = **state;
            if (close.decided) return;
            close.decided = true;
            stopGraceTimer(close);
            const auto& closedWith = close.handlers.closedWith;
            closeTellingLosses(*state, closedWith ? closedWith(report) : std::string());
        },
        new StatePtr(state));
}

// The page hands over what it would keep, then its hook keeps it.
void takeHandedEditsThenRunHook(const StatePtr& state) {
    webkit_web_view_call_async_javascript_function(
        state->view, handedEditsScript.c_str(), -1, nullptr, nullptr, nullptr, state->cancellable.get(),
        [](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<StatePtr> state(static_cast<StatePtr*>(data));
            g_autoptr(GError) error = nullptr;
            g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(view), result, &error);
            if ((*state)->decided) return;
            if (value && jsc_value_is_string(value)) {
                g_autofree char* text = jsc_value_to_string(value);
                (*state)->handed = bridge::readHandedEdits(text);
            }
            runBeforeCloseHook(*state);
        },
        new StatePtr(state));
}

// The page's hook runs once every key typed before the close has reached the page.
void waitForKeysThenClose(const StatePtr& state) {
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "sent", "x", state->keysSent);
    webkit_web_view_call_async_javascript_function(
        state->view, keysTakenCall, -1, g_variant_dict_end(&arguments), shellWorld, nullptr,
        state->cancellable.get(),
        [](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<StatePtr> state(static_cast<StatePtr*>(data));
            // Without the counter (another page) there is nothing to wait for.
            g_autoptr(GError) error = nullptr;
            g_autoptr(JSCValue) value = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(view), result, &error);
            if (!(*state)->decided) {
                takeHandedEditsThenRunHook(*state);
            }
        },
        new StatePtr(state));
}

gboolean onCloseRequest(GtkWindow*, gpointer data) {
    auto state = *static_cast<StatePtr*>(data);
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
            auto state = *static_cast<StatePtr*>(data);
            state->timer = 0;
            if (state->decided) return G_SOURCE_REMOVE;
            // The hook still waits, most likely on a save the disk has not finished: what the
            // page handed over is kept here, before the page goes with the window.
            state->decided = true;
            const auto& notAnswered = state->handlers.notAnswered;
            closeTellingLosses(state, notAnswered ? notAnswered(state->handed) : std::string());
            return G_SOURCE_REMOVE;
        },
        new StatePtr(state), [](gpointer data) { delete static_cast<StatePtr*>(data); });
    waitForKeysThenClose(state);
    return TRUE;
}

bool focusIsInView(const CloseState& state) {
    GtkWidget* focus = state.window ? gtk_root_get_focus(GTK_ROOT(state.window)) : nullptr;
    auto* view = GTK_WIDGET(state.view);
    return focus && (focus == view || gtk_widget_is_ancestor(focus, view));
}

gboolean onKeyPressed(GtkEventControllerKey* keys, guint, guint keycode, GdkModifierType,
                      gpointer data) {
    auto& state = **static_cast<StatePtr*>(data);
    if (state.asked) {
        return TRUE;  // typed after the close: not taken
    }
    GdkEvent* event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(keys));
    const PressSeen press{gdk_event_get_time(event), keycode};
    if (focusIsInView(state) && state.counted.add(press)) {
        ++state.keysSent;
    }
    return FALSE;
}

gboolean onKeyReleased(GtkEventControllerKey*, guint, guint, GdkModifierType, gpointer data) {
    return (*static_cast<StatePtr*>(data))->asked;
}

// Sees every key on its way to the view, before the view does.
void countKeysForThePage(GtkWindow* window, const StatePtr& state) {
    GtkEventController* keys = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    auto* held = new StatePtr(state);
    g_signal_connect_data(keys, "key-pressed", G_CALLBACK(onKeyPressed), held,
                          [](gpointer data, GClosure*) { delete static_cast<StatePtr*>(data); },
                          GConnectFlags(0));
    g_signal_connect(keys, "key-released", G_CALLBACK(onKeyReleased), held);
    gtk_widget_add_controller(GTK_WIDGET(window), keys);

    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(state->view);
    const std::string pagePattern = std::string(bridge::appOrigin) + "/*";
    const char* const allowList[] = {pagePattern.c_str(), nullptr};
    WebKitUserScript* script = webkit_user_script_new_for_world(
        keyCountScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, shellWorld, allowList, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

}  // namespace

void installClosePath(GtkWindow* window, WebKitWebView* view, CloseHandlers handlers) {
    auto* state = new StatePtr(std::make_shared<CloseState>());
    (*state)->window = window;
    (*state)->view = view;
    (*state)->handlers = std::move(handlers);
    countKeysForThePage(window, *state);
    g_signal_connect_data(
        window, "close-request", G_CALLBACK(onCloseRequest), state,
        [](gpointer data, GClosure*) {
            auto* state = static_cast<StatePtr*>(data);
            (*state)->window = nullptr;
            delete state;
        },
        GConnectFlags(0));
}

}  // namespace quillion::gtk

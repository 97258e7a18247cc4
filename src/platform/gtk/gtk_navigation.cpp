#include "platform/gtk/gtk_navigation.hpp"

#include <memory>

#include "bridge/navigation.hpp"
#include "platform/gtk/gtk_object.hpp"
#include "platform/gtk/gtk_script_tiers.hpp"

namespace quillion::gtk {
namespace {

void openWithSystem(GtkWidget*, const char* uri) {
    launchDefaultFor(uri, [address = std::string(uri)](Result<void> launched) {
        if (!launched) g_warning("Could not open %s: %s", address.c_str(), launched.error().message.c_str());
    });
}

// Whether the frame may go to the action's address (decided by decide); hands it to the
// system when it is a link the user followed to an outside address.
template <typename Decide>
bool allowAndRoute(WebKitWebView* view, WebKitNavigationAction* action, Decide decide) {
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    switch (decide(uri ? uri : "")) {
    case bridge::NavigationDecision::allow:
        return true;
    case bridge::NavigationDecision::openExternally:
        // Only a user's click reaches the system: a script or a frame cannot launch
        // programs behind the user's back.
        if (webkit_navigation_action_is_user_gesture(action)) {
            openWithSystem(GTK_WIDGET(view), uri);
        }
        return false;
    case bridge::NavigationDecision::ignore:
        return false;
    }
    return false;
}

// A new window is never opened: only where its address may go counts.
bool allowAndRoute(WebKitWebView* view, WebKitNavigationAction* action) {
    return allowAndRoute(view, action, bridge::decideNavigation);
}

gboolean onDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer data) {
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        auto* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        auto& mainFrame = *static_cast<bridge::MainFrameNavigations*>(data);
        if (allowAndRoute(view, action, [&](std::string_view uri) { return mainFrame.decide(uri); })) {
            webkit_policy_decision_use(decision);
        } else {
            webkit_policy_decision_ignore(decision);
        }
        return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
        auto* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        allowAndRoute(view, action);
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
        // The navigation policy cannot tell frames apart on this WebKit; the response can.
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (webkit_response_policy_decision_is_main_frame_main_resource(response)) {
            webkit_policy_decision_use(decision);
        } else {
            webkit_policy_decision_ignore(decision);
        }
        return TRUE;
    }
    }
    return FALSE;
}

GtkWidget* onCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer) {
    allowAndRoute(view, action);
    return nullptr;
}

gboolean onDrop(GtkDropTarget*, const GValue* value, double, double, gpointer data) {
    const auto& onDropped = *static_cast<DroppedFiles*>(data);
    auto* files = static_cast<GdkFileList*>(g_value_get_boxed(value));
    g_autoptr(GSList) list = gdk_file_list_get_files(files);
    std::vector<std::string> paths;
    for (GSList* item = list; item; item = item->next) {
        g_autofree char* path = g_file_get_path(G_FILE(item->data));
        if (path) {
            paths.emplace_back(path);
        }
    }
    onDropped(std::move(paths));
    return TRUE;
}

}  // namespace

void launchDefaultFor(const std::string& uri, std::function<void(Result<void>)> done) {
    auto launchContext = adopt(gdk_display_get_app_launch_context(gdk_display_get_default()));
    keepScriptTiersFromLaunch(G_APP_LAUNCH_CONTEXT(launchContext.get()));
    g_app_info_launch_default_for_uri_async(
        uri.c_str(), G_APP_LAUNCH_CONTEXT(launchContext.get()), nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void(Result<void>)>> done(
                static_cast<std::function<void(Result<void>)>*>(data));
            g_autoptr(GError) error = nullptr;
            if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
                (*done)(fail(error->message));
                return;
            }
            (*done)({});
        },
        new std::function<void(Result<void>)>(std::move(done)));
}

void installNavigationPolicy(WebKitWebView* view) {
    g_signal_connect_data(view, "decide-policy", G_CALLBACK(onDecidePolicy), new bridge::MainFrameNavigations,
                          [](gpointer data, GClosure*) { delete static_cast<bridge::MainFrameNavigations*>(data); },
                          GConnectFlags(0));
    g_signal_connect(view, "create", G_CALLBACK(onCreate), nullptr);
}

void installFileDrop(GtkWindow* window, DroppedFiles openDropped) {
    // Taken in the capture phase so the web view never sees a dropped file: left to it, it
    // would navigate to the file and throw the page away.
    GtkDropTarget* target = gtk_drop_target_new(GDK_TYPE_FILE_LIST, GDK_ACTION_COPY);
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(target), GTK_PHASE_CAPTURE);
    g_signal_connect_data(target, "drop", G_CALLBACK(onDrop), new DroppedFiles(std::move(openDropped)),
                          [](gpointer data, GClosure*) { delete static_cast<DroppedFiles*>(data); },
                          GConnectFlags(0));
    gtk_widget_add_controller(GTK_WIDGET(window), GTK_EVENT_CONTROLLER(target));
}

}  // namespace quillion::gtk

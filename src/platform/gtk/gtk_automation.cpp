/*
 * Allows automation on a web context and answers a driver's request for a view through the
 * caller's callback. One heap-allocated Automation is the data for both signal handlers: the start
 * of a session connects the handler that later supplies the view.
 */
#include "platform/gtk/gtk_automation.hpp"

namespace quillion::gtk {
namespace {

// Holds the context without taking a reference of its own.
struct Automation {
    WebKitWebContext* context;
    AutomationView viewForDriver;
};

WebKitWebView* onCreateWebView(WebKitAutomationSession*, gpointer data) {
    auto* automation = static_cast<Automation*>(data);
    return automation->viewForDriver(
        webkit_web_context_get_network_session_for_automation(automation->context));
}

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    // The driver matches browserName against this name.
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, automationApplicationName);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    // The request for a view is emitted on the session, not the context, so it is connected anew
    // for each session.
    g_signal_connect(session, "create-web-view", G_CALLBACK(onCreateWebView), data);
}

}  // namespace

void allowAutomation(WebKitWebContext* context, AutomationView viewForDriver) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    // Lives for the rest of the process, as the context does.
    auto* automation = new Automation{context, std::move(viewForDriver)};
    g_signal_connect(context, "automation-started", G_CALLBACK(onAutomationStarted), automation);
}

}  // namespace quillion::gtk

#pragma once
// The application window and its web view with every fixed setting: title (until the page
// names its own), sizes, background, icon, and a web view without developer tools or swipe
// gestures, whose only context menu is a misspelled word's.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "platform/gtk/gtk_application_id.hpp"

namespace quillion::gtk {

inline constexpr const char* windowTitle = "Quillion";
inline constexpr int initialWidth = 1180;
inline constexpr int initialHeight = 760;
inline constexpr int minimumWidth = 820;
inline constexpr int minimumHeight = 560;
// Installed under the application id (hicolor theme).
inline constexpr const char* iconName = applicationId;

struct WebViewOptions {
    WebKitWebContext* context = nullptr;
    WebKitNetworkSession* networkSession = nullptr;
    WebKitUserContentManager* contentManager = nullptr;
    bool controlledByAutomation = false;
    bool developerExtras = false;
    // Off where GL is drawn by the CPU: see gtk_gl_probe.hpp.
    bool gpuCompositing = true;
};

// A floating reference: the window that takes the view in owns it.
WebKitWebView* createWebView(const WebViewOptions& options);

// A hidden window holding view, belonging to application. The window owns itself (GTK's
// list of toplevels) until it is destroyed.
GtkWindow* createAppWindow(GtkApplication* application, WebKitWebView* view);

// Under X11, the windows' WM_CLASS class is the application id, as a desktop file's
// StartupWMClass names it; their instance name stays the program's name. Call before the
// first window is made.
void nameWindowClass();

// Makes the icon findable when running from the build tree, without installing it.
void addBuildTreeIcons();

}  // namespace quillion::gtk

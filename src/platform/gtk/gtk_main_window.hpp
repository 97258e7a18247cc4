#pragma once
// The one application window and its web view, as the shell sees them. Main thread only.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace quillion::gtk {

struct MainWindow {
    GtkWindow* window = nullptr;    // owned by GTK's list of toplevels; null once destroyed
    WebKitWebView* view = nullptr;  // the window's child; null once destroyed
    bool pageShown = false;         // the page's first load completed and the window was shown
};

}  // namespace quillion::gtk

#pragma once
// Closing the window: the page first gets to finish what it must keep (its pending
// autosave) through window.quillionBeforeClose, for at most closeGrace, then the window
// closes for real. Closing by the window manager and App::Quit take this same path.
#include <chrono>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace quillion::gtk {

inline constexpr std::chrono::seconds closeGrace{3};

void installClosePath(GtkWindow* window, WebKitWebView* view);

}  // namespace quillion::gtk

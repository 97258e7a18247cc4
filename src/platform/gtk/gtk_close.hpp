#pragma once
// Closing the window: the window stops taking keys, waits until the page has taken every
// key typed before the close (WebKit queues them and hands them over one at a time), lets
// the page finish what it must keep (its pending autosave) through
// window.quillionBeforeClose, and then closes for real; all of it within closeGrace.
// Closing by the window manager and App::Quit take this same path.
#include <chrono>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace quillion::gtk {

inline constexpr std::chrono::seconds closeGrace{3};

void installClosePath(GtkWindow* window, WebKitWebView* view);

}  // namespace quillion::gtk

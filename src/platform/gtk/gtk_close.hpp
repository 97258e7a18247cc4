#pragma once
// Closing the window: the window stops taking keys, waits until the page has taken every
// key typed before the close (WebKit queues them and hands them over one at a time), lets
// the page finish what it must keep (its pending autosave) through
// window.quillionBeforeClose, and then closes for real; all of it within closeGrace.
// Closing by the window manager and App::Quit take this same path. When the page could
// not keep unsaved edits anywhere, the window says so (for a bounded time) before it goes.
#include <chrono>
#include <functional>
#include <string>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "bridge/close_report.hpp"

namespace quillion::gtk {

inline constexpr std::chrono::seconds closeGrace{3};

// Given the page's report of what it kept (bridge/close_report.hpp); answers what the user
// must be told was lost, or "".
using ClosedWith = std::function<std::string(const bridge::CloseReport&)>;

void installClosePath(GtkWindow* window, WebKitWebView* view, ClosedWith closedWith);

}  // namespace quillion::gtk

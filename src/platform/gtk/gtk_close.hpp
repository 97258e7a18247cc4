#pragma once
// Closing the window: the window stops taking keys, waits until the page has taken every
// key typed before the close (WebKit queues them and hands them over one at a time), lets
// the page finish what it must keep (its pending autosave) through
// window.quillionBeforeClose, and then closes for real; all of it within closeGrace.
// Closing by the window manager and App::Quit take this same path. Before the hook, the page
// hands over the edits no file holds yet: when the hook has not answered within closeGrace
// (a disk that stopped answering), the shell keeps those itself. When the edits could not be
// kept anywhere, the window says so (for a bounded time) before it goes.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "bridge/close_report.hpp"

namespace quillion::gtk {

inline constexpr std::chrono::seconds closeGrace{3};

// Given the page's report of what it kept (bridge/close_report.hpp); answers what the user
// must be told was lost, or "".
using ClosedWith = std::function<std::string(const bridge::CloseReport&)>;
// Given the edits the page handed over at the start (nothing when it handed none) once the
// hook has not answered in time; answers what the user must be told was lost, or "".
using NotAnswered = std::function<std::string(const std::optional<bridge::HandedEdits>&)>;

struct CloseHandlers {
    ClosedWith closedWith;
    NotAnswered notAnswered;
};

void installClosePath(GtkWindow* window, WebKitWebView* view, CloseHandlers handlers);

}  // namespace quillion::gtk

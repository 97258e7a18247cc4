#pragma once
// When the page's web process dies the window can only show its last frame and take keys
// that go nowhere. The user is told in a modal message; once it is closed the window goes,
// and the shell ends with the error handed to ended.
#include <functional>
#include <string>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace quillion::gtk {

// ended: called on the main thread with the error's text when the web process died.
void installPageCrashReport(WebKitWebView* view, std::function<void(std::string)> ended);

}  // namespace quillion::gtk

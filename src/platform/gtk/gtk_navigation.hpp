#pragma once
// Keeps the page in place: the main frame may show only our own page, child frames load
// nothing, links to http, https and mailto go to the system's default handler, new windows
// are never opened, and a file dropped on the window opens as a document instead of
// replacing the page.
#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "core/error.hpp"

namespace quillion::gtk {

// Called with the local paths of the files of one drop on the window.
using DroppedFiles = std::function<void(std::vector<std::string> paths)>;

void installNavigationPolicy(WebKitWebView* view);
// Hands uri to the desktop's default program for it; done runs on the main thread with
// the desktop's answer. Main thread only.
void launchDefaultFor(const std::string& uri, std::function<void(Result<void>)> done);
void installFileDrop(GtkWindow* window, DroppedFiles openDropped);

}  // namespace quillion::gtk

#pragma once
// Lets WebKitWebDriver drive the window (tests only, behind QUILLION_AUTOMATION=1): the
// driver asks for a browsing context and gets our one view, made for automation.
#include <functional>

#include <webkit/webkit.h>

namespace quillion::gtk {

inline constexpr const char* automationApplicationName = "quillion";

// Called on the main thread when the driver needs the view; makes it (and its window) on
// the first request, with the given network session, and returns it.
using AutomationView = std::function<WebKitWebView*(WebKitNetworkSession* session)>;

void allowAutomation(WebKitWebContext* context, AutomationView viewForDriver);

}  // namespace quillion::gtk

#pragma once
// Carries page calls to the App: the bridge script installed before the page's own script,
// and the script message handler that admits only our page's messages, runs each call on a
// thread of its own and answers it exactly once on the main thread.
#include <string>

#include <webkit/webkit.h>

#include "bridge/dispatcher.hpp"
#include "core/shell/background_work.hpp"
#include "platform/gtk/gtk_main_window.hpp"

namespace quillion::gtk {

class GtkBridge {
public:
    // secret: this launch's, shared with the shell's event delivery.
    GtkBridge(App& app, BackgroundWork& work, const MainWindow& mainWindow, std::string secret);
    GtkBridge(const GtkBridge&) = delete;
    GtkBridge& operator=(const GtkBridge&) = delete;

    // Adds the bridge script and the message handler to a view's content manager. The
    // address of the main window's view vouches for every sender. mediaBase: where the page
    // finds local media, told to it by the bridge script.
    void install(WebKitUserContentManager* contentManager, const std::string& mediaBase);

private:
    static gboolean onMessage(WebKitUserContentManager*, JSCValue* value,
                              WebKitScriptMessageReply* reply, gpointer self);

    bridge::Dispatcher dispatcher_;
    BackgroundWork& work_;
    const MainWindow& main_;
    const std::string secret_;
};

}  // namespace quillion::gtk

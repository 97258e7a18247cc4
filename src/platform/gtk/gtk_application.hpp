#pragma once
// The GtkApplication: one instance per session bus. A later launch hands its arguments and
// working directory to the running instance and ends with status 0; with no session bus
// every launch runs on its own.
#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/gtk/gtk_object.hpp"

namespace quillion::gtk {

struct LaunchHandlers {
    // This process is the running instance; called once, on the main thread.
    std::function<void(GtkApplication*)> firstLaunch;
    // A later launch's arguments (after the program's name) and working directory; called
    // on the main thread, in the order the launches arrive.
    std::function<void(std::vector<std::string> args, std::string workingDirectory)> laterLaunch;
};

class GtkLauncher {
public:
    // unique: false runs this process on its own even when another instance is running.
    GtkLauncher(bool unique, LaunchHandlers handlers);

    // Blocks until the running instance's last window closed, or returns at once after
    // handing a later launch over. The process's exit status.
    int run(int argc, char** argv);

    GtkApplication* application() const { return application_.get(); }

private:
    static int onCommandLine(GApplication*, GApplicationCommandLine* commandLine, gpointer self);

    LaunchHandlers handlers_;
    GObjectPtr<GtkApplication> application_;
};

}  // namespace quillion::gtk

/*
 * Routes launches through GApplication's command-line signal: the constructor builds the
 * application and connects the handler, and run enters the main loop. The handler passes this
 * process's own launch to firstLaunch and one forwarded by another process to laterLaunch.
 */
#include "platform/gtk/gtk_application.hpp"

#include "platform/gtk/gtk_application_id.hpp"

namespace quillion::gtk {

GtkLauncher::GtkLauncher(bool unique, LaunchHandlers handlers) : handlers_(std::move(handlers)) {
    const auto flags = static_cast<GApplicationFlags>(
        G_APPLICATION_HANDLES_COMMAND_LINE | (unique ? 0 : G_APPLICATION_NON_UNIQUE));
    application_ = adopt(gtk_application_new(applicationId, flags));
    // The signal keeps a bare pointer to this launcher, which must stay at its address while run
    // is going.
    g_signal_connect(application_.get(), "command-line", G_CALLBACK(onCommandLine), this);
}

int GtkLauncher::run(int argc, char** argv) {
    return g_application_run(G_APPLICATION(application_.get()), argc, argv);
}

int GtkLauncher::onCommandLine(GApplication*, GApplicationCommandLine* commandLine, gpointer data) {
    auto* self = static_cast<GtkLauncher*>(data);
    if (!g_application_command_line_get_is_remote(commandLine)) {
        self->handlers_.firstLaunch(self->application_.get());
        return 0;
    }
    int argc = 0;
    g_auto(GStrv) argv = g_application_command_line_get_arguments(commandLine, &argc);
    // Skips the program's name: argc 3 leaves two arguments, and argc 0 gives an empty range
    // instead of one starting past its end.
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const char* workingDirectory = g_application_command_line_get_cwd(commandLine);
    self->handlers_.laterLaunch(std::move(args), workingDirectory ? workingDirectory : "");
    // Returning at once lets the later launch end now rather than when the file is open.
    return 0;
}

}  // namespace quillion::gtk

#include "platform/gtk/gtk_main_thread.hpp"

#include <glib.h>

namespace quillion::gtk {

void runOnMainThread(std::function<void()> task) {
    // Same priority for every hop keeps them first in, first out.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(task)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

bool isMainThread() {
    return g_main_context_is_owner(g_main_context_default());
}

}  // namespace quillion::gtk

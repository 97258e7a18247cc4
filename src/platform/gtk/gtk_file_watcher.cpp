#include "platform/gtk/gtk_file_watcher.hpp"

#include "platform/gtk/gtk_main_thread.hpp"

namespace quillion::gtk {

GtkFileWatcher::~GtkFileWatcher() { close(); }

void GtkFileWatcher::watch(const std::string& path, std::function<void()> changed) {
    runOnMainThread([this, path, changed = std::move(changed)]() mutable {
        replace(path, std::move(changed));
    });
}

void GtkFileWatcher::stop() {
    runOnMainThread([this] { replace({}, nullptr); });
}

void GtkFileWatcher::close() {
    replace({}, nullptr);
    closed_ = true;
}

void GtkFileWatcher::replace(const std::string& path, std::function<void()> changed) {
    if (monitor_) {
        g_signal_handlers_disconnect_by_data(monitor_.get(), this);
        g_file_monitor_cancel(monitor_.get());
        monitor_.reset();
    }
    changed_ = nullptr;
    if (closed_ || path.empty()) return;
    GObjectPtr<GFile> file = adopt(g_file_new_for_path(path.c_str()));
    // Without WATCH_MOVES a rename over the file arrives as a deletion and a creation; with
    // it, as one rename.
    GFileMonitor* monitor = g_file_monitor_file(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
    // A path that cannot be watched (no monitor for its file system) reports nothing: the
    // page's own look at the file before each write still catches a change.
    if (monitor == nullptr) return;
    monitor_ = adopt(monitor);
    changed_ = std::move(changed);
    g_signal_connect(monitor, "changed", G_CALLBACK(onChanged), this);
}

void GtkFileWatcher::onChanged(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data) {
    auto* self = static_cast<GtkFileWatcher*>(data);
    switch (event) {
        // A write in progress: its CHANGES_DONE_HINT follows once the writer closes the file
        // (or GLib decides it has stopped), so the page never reads it half written.
        case G_FILE_MONITOR_EVENT_CHANGED:
        // Permissions and times alone leave the text as it was.
        case G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED:
        case G_FILE_MONITOR_EVENT_PRE_UNMOUNT:
            return;
        default:
            break;
    }
    if (self->changed_) self->changed_();
}

}  // namespace quillion::gtk

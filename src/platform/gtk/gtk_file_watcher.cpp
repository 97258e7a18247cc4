#include "platform/gtk/gtk_file_watcher.hpp"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/gtk/gtk_main_thread.hpp"

namespace quillion::gtk {
namespace {

// Looked up on the caller's thread, never the main one: it may touch a slow mount.
std::string linkTarget(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved || path == resolved.get()) return {};
    return resolved.get();
}

}  // namespace

GtkFileWatcher::~GtkFileWatcher() { close(); }

void GtkFileWatcher::watch(const std::string& path, std::function<void()> changed) {
    runOnMainThread([this, path, target = linkTarget(path), changed = std::move(changed)]() mutable {
        replace(path, target, std::move(changed));
    });
}

void GtkFileWatcher::stop() {
    runOnMainThread([this] { replace({}, {}, nullptr); });
}

void GtkFileWatcher::close() {
    if (closed_) return;
    replace({}, {}, nullptr);
    closed_ = true;
    // A look stuck on a dead mount must not hold the program's end.
    tell_.stop(std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
}

GObjectPtr<GFileMonitor> GtkFileWatcher::monitorFor(const std::string& path) {
    GObjectPtr<GFile> file = adopt(g_file_new_for_path(path.c_str()));
    // Without WATCH_MOVES a rename over the file arrives as a deletion and a creation; with
    // it, as one rename.
    GFileMonitor* monitor = g_file_monitor_file(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
    if (monitor == nullptr) return {};
    g_signal_connect(monitor, "changed", G_CALLBACK(onChanged), this);
    return adopt(monitor);
}

void GtkFileWatcher::replace(const std::string& path, const std::string& target,
                             std::function<void()> changed) {
    for (GObjectPtr<GFileMonitor>* monitor : {&monitor_, &targetMonitor_}) {
        if (!*monitor) continue;
        g_signal_handlers_disconnect_by_data(monitor->get(), this);
        g_file_monitor_cancel(monitor->get());
        monitor->reset();
    }
    changed_ = nullptr;
    // A change told for the path before is no reason to skip one for this path.
    waiting_ = std::make_shared<std::atomic<bool>>(false);
    if (closed_ || path.empty()) return;
    // A path that cannot be watched (no monitor for its file system) reports nothing: the
    // page's own look at the file before each write still catches a change.
    monitor_ = monitorFor(path);
    // The name's monitor hears the link itself replaced; the target's, the file written.
    if (!target.empty()) targetMonitor_ = monitorFor(target);
    if (monitor_ || targetMonitor_) changed_ = std::move(changed);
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
    if (!self->changed_ || self->waiting_->exchange(true)) return;
    self->tell_.post([changed = self->changed_, waiting = self->waiting_] {
        // Cleared first: a change during the call is told again.
        waiting->store(false);
        changed();
    });
}

}  // namespace quillion::gtk

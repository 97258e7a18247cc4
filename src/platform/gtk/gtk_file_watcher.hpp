#pragma once
// The file watcher of the GTK shell: a GFileMonitor on the watched path. It watches the name,
// not the file it names at the start, so a file replaced by a rename (how most programs and
// git save), deleted, renamed away or made anew is reported as well as one written in place.
#include <functional>
#include <string>

#include <gio/gio.h>

#include "core/shell.hpp"
#include "platform/gtk/gtk_object.hpp"

namespace quillion::gtk {

class GtkFileWatcher final : public FileWatcher {
public:
    GtkFileWatcher() = default;
    GtkFileWatcher(const GtkFileWatcher&) = delete;
    GtkFileWatcher& operator=(const GtkFileWatcher&) = delete;
    ~GtkFileWatcher() override;

    // Both hop to the main thread; the monitor lives and reports there.
    void watch(const std::string& path, std::function<void()> changed) override;
    void stop() override;

    // On the main thread, after the main loop ended: watches nothing from now on.
    void close();

private:
    void replace(const std::string& path, std::function<void()> changed);  // main thread
    static void onChanged(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer self);

    // Touched on the main thread only.
    bool closed_ = false;
    GObjectPtr<GFileMonitor> monitor_;
    std::function<void()> changed_;
};

}  // namespace quillion::gtk

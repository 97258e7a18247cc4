#pragma once
// The file watcher of the GTK shell: a GFileMonitor on the watched path. It watches the name,
// not the file it names at the start, so a file replaced by a rename (how most programs and
// git save), deleted, renamed away or made anew is reported as well as one written in place.
// A path that is a symbolic link is watched at the file it ends at too, so a write there is
// heard. Changes are told on a thread of the watcher's own: whoever hears may look at the
// file, and a stuck mount must not hang the window.
#include <atomic>
#include <functional>
#include <string>

#include <gio/gio.h>

#include "core/shell/background_work.hpp"
#include "core/shell/shell.hpp"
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
    // target: the file path's links end at, or "" when path is no link.
    void replace(const std::string& path, const std::string& target,
                 std::function<void()> changed);  // main thread
    GObjectPtr<GFileMonitor> monitorFor(const std::string& path);
    static void onChanged(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer self);

    // Touched on the main thread only.
    bool closed_ = false;
    GObjectPtr<GFileMonitor> monitor_;
    GObjectPtr<GFileMonitor> targetMonitor_;
    std::function<void()> changed_;
    // A change already waiting to be told makes a second one needless.
    std::shared_ptr<std::atomic<bool>> waiting_ = std::make_shared<std::atomic<bool>>(false);
    SerialQueue tell_;
};

}  // namespace quillion::gtk

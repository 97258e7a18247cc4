#pragma once
// The native open and save dialogs. Main thread only; the answer arrives later through done.
#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "core/error.hpp"
#include "core/paths.hpp"

namespace quillion::gtk {

// The chosen absolute path, "" when cancelled, or an error.
using DialogDone = std::function<void(Result<std::string>)>;

// parent may be null; the dialog is modal to it only while it is visible.
void showOpenDialog(GtkWindow* parent, const std::string& title,
                    const std::vector<FileFilter>& filters, DialogDone done);

// startFolder "" means none; the caller has checked that any other one exists.
void showSaveDialog(GtkWindow* parent, const std::string& startFolder, const std::string& fileName,
                    const std::string& title, const std::vector<FileFilter>& filters,
                    DialogDone done);

// The name with the first filter's default extension (".md") added when it has none at all.
std::string withDefaultExtension(const std::string& path, const std::vector<FileFilter>& filters);

}  // namespace quillion::gtk

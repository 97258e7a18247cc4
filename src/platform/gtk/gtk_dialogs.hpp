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

// startFolder "" means none; the caller has checked that any other one exists. A typed name
// is completed by completeSaveName before the dialog asks whether to replace a file, so the
// answer is the file that will be written.
void showSaveDialog(GtkWindow* parent, const std::string& startFolder, const std::string& fileName,
                    const std::string& title, const std::vector<FileFilter>& filters,
                    DialogDone done);

}  // namespace quillion::gtk

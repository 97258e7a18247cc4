#pragma once
// The shell context: what the App asks of the desktop shell. Every member may be called
// from any thread; an implementation hops to its UI thread itself and, for the dialogs,
// blocks the caller until the user closes the dialog.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/error.hpp"
#include "core/export/paper_size.hpp"
#include "core/paths.hpp"

namespace quillion {

// Tells when a file changes on disk. Members may be called from any thread.
class FileWatcher {
public:
    virtual ~FileWatcher() = default;
    // From now on, until the next watch or stop, calls changed (on any thread but a
    // window's: it may look at the file) soon after the file at path is written (once its
    // writer is done with it), replaced by a rename, deleted, renamed away or made anew; for
    // a symbolic link, also when the file it ends at is written. A path that cannot be
    // watched reports nothing.
    virtual void watch(const std::string& path, std::function<void()> changed) = 0;
    virtual void stop() = 0;
};

class Shell {
public:
    virtual ~Shell() = default;

    // Shown, restored if minimised, raised and focused.
    virtual void showWindow() = 0;
    // Back to normal size and position unless full screen.
    virtual void restoreWindow() = 0;
    // Calls the page's subscribers to name with payload, later, on the page's thread.
    virtual void emit(std::string_view name, const nlohmann::ordered_json& payload) = 0;
    // The chosen absolute path, "" when cancelled, or an error.
    virtual Result<std::string> openFileDialog(const std::string& title,
                                               const std::vector<FileFilter>& filters) = 0;
    // startFolder "" means none; a startFolder that is not an existing folder fails with
    // defaultDirectoryError (see checkDefaultDirectory) and shows no dialog.
    virtual Result<std::string> saveFileDialog(const std::string& startFolder,
                                               const std::string& fileName,
                                               const std::string& title,
                                               const std::vector<FileFilter>& filters) = 0;
    // Lays html out on paper pages (20 mm margins) and writes them as a PDF at pdfPath, with
    // no dialog; its relative addresses are resolved against baseUri. Blocks until written.
    virtual Result<void> printToPdf(const std::string& html, const std::string& baseUri,
                                    const std::string& pdfPath, PaperSize paper) = 0;
    // Shows the system's print dialog for html laid out on paper pages as printToPdf does,
    // and prints as the user chooses there; false when the user cancelled. Blocks until then.
    virtual Result<bool> printWithDialog(const std::string& html, const std::string& baseUri,
                                         PaperSize paper) = 0;
    virtual void quit() = 0;
    // Opens the file or folder at path (absolute) with the desktop's default program for
    // it, as a double click in the file manager would; an error when none would take it.
    virtual Result<void> openWithDefaultProgram(const std::string& path) = 0;
    // The platform's file watcher, or nullptr where the shell has none: outside changes are
    // then caught only by the page's own look at the file before each autosave.
    virtual FileWatcher* fileWatcher() = 0;
};

// Shared by every shell: "" or an existing folder passes; anything else fails with
// "default directory '<folder>' does not exist".
Result<void> checkDefaultDirectory(const std::string& startFolder);

}  // namespace quillion

#pragma once
// The shell context: what the App asks of the desktop shell. Every public member may be
// called from any thread; work on the window hops to the window's thread, and the dialogs
// block the caller until the user closes the dialog (or the window goes away, which counts
// as a cancel).
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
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

// How work handed to the window's thread ended: its answer, or nothing when the window went
// away first.
template <class T>
using WindowOutcome = std::optional<Result<T>>;

// Each shell implements what its toolkit does (the *_impl members, the window's thread);
// what every shell does around that (the wait for the window, its end, the checks before a
// dialog) is done here once.
class Shell {
public:
    virtual ~Shell() = default;

    // Shown, restored if minimised, raised and focused.
    virtual void showWindow() = 0;
    // Back to normal size and position unless full screen.
    virtual void restoreWindow() = 0;
    // Calls the page's subscribers to name with payload, later, on the page's thread.
    virtual void emit(std::string_view name, const nlohmann::ordered_json& payload) = 0;
    // The chosen absolute path, "" when cancelled (or the window has gone), or an error.
    Result<std::string> openFileDialog(const std::string& title, const std::vector<FileFilter>& filters);
    // startFolder "" means none; a startFolder that is not an existing folder fails with
    // defaultDirectoryError (see checkDefaultDirectory) and shows no dialog.
    Result<std::string> saveFileDialog(const std::string& startFolder, const std::string& fileName,
                                       const std::string& title, const std::vector<FileFilter>& filters);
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

    // After the window's loop ended: work waiting on the window ends as if the window went
    // away, and so does any later work at once.
    void windowGone();

protected:
    template <class T>
    using Done = std::function<void(Result<T>)>;

    // Runs start on the window's thread and blocks until it calls its done; nothing when the
    // window goes away first. Called from any thread but the window's.
    template <class T>
    WindowOutcome<T> waitOnWindow(std::function<void(Done<T>)> start);

    // The window's thread: the toolkit's open and save dialogs, answering as openFileDialog
    // and saveFileDialog do through done. The start folder has been checked.
    virtual void openFileDialog_impl(const std::string& title, const std::vector<FileFilter>& filters,
                                     Done<std::string> done) = 0;
    virtual void saveFileDialog_impl(const std::string& startFolder, const std::string& fileName,
                                     const std::string& title, const std::vector<FileFilter>& filters,
                                     Done<std::string> done) = 0;
    // Queues work for the window's thread; false when it can take none any more.
    virtual bool postToWindow_impl(std::function<void()> work) = 0;
    virtual bool onWindowThread_impl() const = 0;

    // What printToPdf answers when the window went away before the PDF was written.
    static tl::unexpected<Error> windowClosedBeforePdf();

private:
    struct Waiting {
        virtual ~Waiting() = default;
        virtual void giveUp() = 0;
    };
    template <class T>
    struct WaitingFor;
    // Starts start on the window's thread, or gives the wait up when the window has gone.
    void startWaiting(const std::shared_ptr<Waiting>& waiting, std::function<void()> start);
    void stopWaiting(const std::shared_ptr<Waiting>& waiting);
    static Result<std::string> dialogAnswer(WindowOutcome<std::string> outcome);

    std::mutex mu_;
    bool gone_ = false;                            // guarded by mu_
    std::set<std::shared_ptr<Waiting>> waiting_;   // guarded by mu_
};

template <class T>
struct Shell::WaitingFor final : Shell::Waiting {
    std::once_flag settled;
    std::promise<WindowOutcome<T>> outcome;

    void settle(WindowOutcome<T> result) {
        std::call_once(settled, [&] { outcome.set_value(std::move(result)); });
    }
    void giveUp() override { settle(std::nullopt); }
};

template <class T>
WindowOutcome<T> Shell::waitOnWindow(std::function<void(Done<T>)> start) {
    if (onWindowThread_impl()) return Result<T>(fail("a dialog cannot wait on the window's own thread"));
    auto waiting = std::make_shared<WaitingFor<T>>();
    auto outcome = waiting->outcome.get_future();
    startWaiting(waiting, [waiting, start = std::move(start)] {
        start([waiting](Result<T> answer) { waiting->settle(std::move(answer)); });
    });
    auto result = outcome.get();
    stopWaiting(waiting);
    return result;
}

// Shared by every shell: "" or an existing folder passes; anything else fails with
// "default directory '<folder>' does not exist".
Result<void> checkDefaultDirectory(const std::string& startFolder);

}  // namespace quillion

#include "core/shell/shell.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "core/shell/background_work.hpp"
#include "scratch.hpp"

namespace quillion {
namespace {

// A shell whose window is a thread of its own: its dialogs stay open until the test
// answers them, as a user would, or the window goes away.
class WindowThreadShell : public Shell {
public:
    // The first task on the queue reports its own thread's id. Waiting for it here means
    // windowThread_ is set before onWindowThread_impl can compare against it.
    WindowThreadShell() {
        std::promise<std::thread::id> id;
        window_.post([&id] { id.set_value(std::this_thread::get_id()); });
        windowThread_ = id.get_future().get();
    }
    // Stopped in the destructor's body, while the members that posted tasks use still exist.
    ~WindowThreadShell() override { window_.stop(std::chrono::steady_clock::now() + std::chrono::seconds(10)); }

    // Once false, postToWindow_impl refuses work, as a window that is shutting down would.
    std::atomic<bool> takesWork = true;
    // Atomic because the window's thread counts and the test's thread reads; a PDF print counts as
    // well as a dialog.
    std::atomic<int> dialogsShown = 0;
    // The done of the dialog on screen, once one is.
    std::promise<Done<std::string>> shownDialog;

    // Runs task on the window's thread and waits for it.
    void onWindow(std::function<void()> task) {
        // The posted lambda borrows task and ran from this frame, so the wait is also what keeps
        // them alive. Called on the window's own thread, it would wait for itself.
        std::promise<void> ran;
        window_.post([&] {
            task();
            ran.set_value();
        });
        ran.get_future().wait();
    }

    void showWindow() override {}
    void restoreWindow() override {}
    void emit(std::string_view, const nlohmann::ordered_json&) override {}
    Result<void> printToPdf(const std::string&, const std::string&, const std::string&, PaperSize) override {
        // Two layers of result: an empty outer one means the window never answered, the inner one
        // is the print's own outcome. The done is called at once, so a print needs no answer from
        // the test.
        const auto printed = waitOnWindow<void>([this](Done<void> done) {
            ++dialogsShown;
            done({});
        });
        if (!printed) return windowClosedBeforePdf();
        return *printed;
    }
    Result<bool> printWithDialog(const std::string&, const std::string&, PaperSize) override { return false; }
    void quit() override {}
    Result<void> openWithDefaultProgram(const std::string&) override { return {}; }
    FileWatcher* fileWatcher() override { return nullptr; }

private:
    void openFileDialog_impl(const std::string&, const std::vector<FileFilter>&, Done<std::string> done) override {
        show(std::move(done));
    }
    void saveFileDialog_impl(const std::string&, const std::string&, const std::string&,
                             const std::vector<FileFilter>&, Done<std::string> done) override {
        show(std::move(done));
    }
    bool postToWindow_impl(std::function<void()> work) override {
        if (!takesWork) return false;
        window_.post(std::move(work));
        return true;
    }
    bool onWindowThread_impl() const override { return std::this_thread::get_id() == windowThread_; }

    // A promise takes one value, so a second dialog on the same shell would throw; a test that
    // needs two needs two shells.
    void show(Done<std::string> done) {
        ++dialogsShown;
        shownDialog.set_value(std::move(done));
    }

    SerialQueue window_;
    std::thread::id windowThread_;
};

// A dialog's answer as text: the path, or "error: " and its message.
std::string said(const Result<std::string>& answer) {
    // A cancelled dialog is a success with an empty path, so it reads as "" and not as an error.
    return answer ? *answer : "error: " + answer.error().message;
}

TEST(ShellWait, ADialogAnswersWhatTheUserChoseOnTheWindowsThread) {
    WindowThreadShell shell;
    // The call blocks until the dialog is answered, so it gets a thread of its own and leaves this
    // one free to answer. Getting shownDialog's value then waits until the dialog is up.
    auto answer = std::async(std::launch::async, [&] { return shell.openFileDialog("Open", {}); });
    auto done = shell.shownDialog.get_future().get();
    shell.onWindow([&] { done(std::string("/home/ann/notes.md")); });
    EXPECT_EQ(said(answer.get()), "/home/ann/notes.md");
}

TEST(ShellWait, WorkWaitingWhenTheWindowGoesEndsAsIfCancelledAndLaterWorkShowsNothing) {
    WindowThreadShell shell;
    auto open = std::async(std::launch::async, [&] { return shell.openFileDialog("Open", {}); });
    auto done = shell.shownDialog.get_future().get();
    shell.windowGone();
    EXPECT_EQ(said(open.get()), "");
    // The dialog closing with the window afterwards reaches nobody.
    shell.onWindow([&] { done(std::string("/late.md")); });

    // With the window gone, a dialog reads as cancelled but a print is an error, since its caller
    // expects a file. The count of 1 is the first open dialog.
    EXPECT_EQ(said(shell.saveFileDialog("", "notes.md", "Save", {})), "");
    const auto pdf = shell.printToPdf("<p>x</p>", "", "/tmp/x.pdf", PaperSize::a4);
    ASSERT_FALSE(pdf);
    EXPECT_EQ(pdf.error().message, "the window closed before the PDF was written");
    EXPECT_EQ(shell.dialogsShown, 1);
}

TEST(ShellWait, AWindowThatTakesNoMoreWorkAnswersAtOnce) {
    WindowThreadShell shell;
    // This print shows that the window works before it starts to refuse, and is the one dialog
    // counted at the end.
    EXPECT_TRUE(shell.printToPdf("<p>x</p>", "", "/tmp/x.pdf", PaperSize::a4));
    shell.takesWork = false;
    EXPECT_EQ(said(shell.openFileDialog("Open", {})), "");
    EXPECT_FALSE(shell.printToPdf("<p>x</p>", "", "/tmp/x.pdf", PaperSize::a4));
    EXPECT_EQ(shell.dialogsShown, 1);
}

TEST(ShellWait, TheWindowsOwnThreadCannotWaitForADialog) {
    WindowThreadShell shell;
    Result<std::string> answer;
    // Waiting here would block the very thread that has to show the dialog, so the call must fail
    // instead.
    shell.onWindow([&] { answer = shell.openFileDialog("Open", {}); });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message, "a dialog cannot wait on the window's own thread");
    EXPECT_EQ(shell.dialogsShown, 0);
}

TEST(ShellWait, AMissingStartFolderFailsBeforeAnyDialogEvenOnceTheWindowHasGone) {
    const testing::ScratchFolder folder;
    WindowThreadShell shell;
    // The second round shows that the folder is checked before the window: otherwise a gone window
    // would answer "", as for a cancel.
    for (const bool gone : {false, true}) {
        if (gone) shell.windowGone();
        const auto saved = shell.saveFileDialog(folder / "gone", "notes.md", "Save", {});
        ASSERT_FALSE(saved) << gone;
        EXPECT_EQ(saved.error().message, "default directory '" + (folder / "gone") + "' does not exist");
    }
    EXPECT_EQ(shell.dialogsShown, 0);
}

}  // namespace
}  // namespace quillion

// The GTK shell's file watcher under the App, on a real file system: what another program
// does to the document's file raises "document:changed", and the App's own saves do not.
#include "platform/gtk/gtk_file_watcher.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "../core/app_test_support.hpp"
#include "../core/fake_shell.hpp"
#include "../core/scratch.hpp"

namespace quillion::gtk {
namespace {

using quillion::testing::normal;
using quillion::testing::ScratchFolder;
using quillion::testing::writeFile;

// The real watcher, counting every time it speaks, whether the App reports it or not.
class CountingWatcher : public FileWatcher {
public:
    void watch(const std::string& path, std::function<void()> changed) override {
        real_.watch(path, [this, changed = std::move(changed)] {
            ++heard;
            if (std::this_thread::get_id() == mainThread_) toldOnTheMainThread = true;
            changed();
        });
    }
    void stop() override { real_.stop(); }

    std::atomic<int> heard = 0;
    // The App looks at the file when told: on the main thread a stuck mount would hang it.
    std::atomic<bool> toldOnTheMainThread = false;

private:
    GtkFileWatcher real_;
    std::thread::id mainThread_ = std::this_thread::get_id();
};

class WatcherShell : public quillion::testing::FakeShell {
public:
    FileWatcher* fileWatcher() override { return &watcher; }
    CountingWatcher watcher;
};

// Runs the main loop until done() holds; false after 10 s without.
bool pumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(1000);
    }
    return true;
}

class GtkFileWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        app->Startup(&shell);
        writeFile(notes, "# Notes\n");
        ASSERT_TRUE(app->WatchMarkdownPath(normal(notes)));
        // The monitor is made on the main loop; a write before that would go unseen.
        pumpUntil([] { return !g_main_context_pending(nullptr); });
    }

    std::size_t reported() const { return shell.events.size(); }

    std::unique_ptr<App> app = quillion::testing::makeApp();
    WatcherShell shell;
    ScratchFolder folder;
    const std::string notes = folder / "notes.md";
};

TEST_F(GtkFileWatcherTest, EveryWayAnotherProgramChangesTheFileIsReported) {
    const auto moveOnto = [](const std::string& from, const std::string& to) {
        std::filesystem::rename(toFilesystemPath(from), toFilesystemPath(to));
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // In order: each starts from what the one before left.
    const Case cases[] = {
        {"written in place", [&] { writeFile(notes, "# Notes\nedited elsewhere\n"); }},
        {"replaced by a rename", [&] {
             writeFile(folder / ".notes.md.tmp", "# Notes\nsaved by another editor\n");
             moveOnto(folder / ".notes.md.tmp", notes);
         }},
        {"renamed away", [&] { moveOnto(notes, folder / "elsewhere.md"); }},
        {"renamed back", [&] { moveOnto(folder / "elsewhere.md", notes); }},
        {"deleted", [&] { std::filesystem::remove(toFilesystemPath(notes)); }},
        {"made anew", [&] { writeFile(notes, "# New\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = reported();
        c.change();
        ASSERT_TRUE(pumpUntil([&] { return reported() > before; })) << "no document:changed";
        EXPECT_EQ(shell.events.back().name, "document:changed");
        EXPECT_EQ(shell.events.back().payload, notes);
    }
    EXPECT_FALSE(shell.watcher.toldOnTheMainThread);
}

TEST_F(GtkFileWatcherTest, ADocumentOpenedThroughALinkHearsItsTargetWritten) {
    const std::string target = folder / "real/notes.md";
    const std::string link = folder / "link.md";
    std::filesystem::create_directory(toFilesystemPath(folder / "real"));
    writeFile(target, "# Notes\n");
    std::filesystem::create_symlink(toFilesystemPath(target), toFilesystemPath(link));
    ASSERT_TRUE(app->OpenMarkdownPath(normal(link)));
    ASSERT_TRUE(app->WatchMarkdownPath(normal(link)));
    pumpUntil([] { return !g_main_context_pending(nullptr); });

    // Rewritten the way another editor saves it: a new file renamed over the target.
    writeFile(folder / "real/.notes.md.tmp", "# Notes\nsaved by another editor\n");
    std::filesystem::rename(toFilesystemPath(folder / "real/.notes.md.tmp"), toFilesystemPath(target));
    ASSERT_TRUE(pumpUntil([&] { return reported() > 0; })) << "no document:changed";
    EXPECT_EQ(shell.events.back().payload, link);
}

TEST_F(GtkFileWatcherTest, TheAppsOwnSaveIsHeardButNotReported) {
    const int heardBefore = shell.watcher.heard;
    ASSERT_TRUE(app->SaveMarkdown(normal(notes), "# Notes\nsaved here\n"));
    ASSERT_TRUE(pumpUntil([&] { return shell.watcher.heard > heardBefore; }))
        << "the watcher did not see the save at all";
    EXPECT_EQ(reported(), 0u);

    writeFile(notes, "# Notes\nthen another program\n");
    ASSERT_TRUE(pumpUntil([&] { return reported() > 0; }));
    EXPECT_EQ(reported(), 1u);
}

TEST_F(GtkFileWatcherTest, OtherFilesInTheFolderAreNotReported) {
    const int heardBefore = shell.watcher.heard;
    writeFile(folder / "other.md", "x");
    // The watched file's own change comes after the other's, on the same main loop.
    writeFile(notes, "# Notes\nchanged\n");
    ASSERT_TRUE(pumpUntil([&] { return reported() > 0; }));
    EXPECT_EQ(shell.watcher.heard - heardBefore, 1);
}

}  // namespace
}  // namespace quillion::gtk

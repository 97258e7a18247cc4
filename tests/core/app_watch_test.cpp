// Outside changes of the page's document file: which ones raise "document:changed", what a
// look at the file answers, and where edits go that must not overwrite the file.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>

#include "app_test_support.hpp"
#include "core/recovery/edited_here_name.hpp"
#include "core/system/local_time.hpp"
#include "fake_shell.hpp"
#include "scratch.hpp"

namespace quillion {
namespace {

using testing::normal;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

// Each test starts with the app already following notes.md at content it knows, and the fake
// watcher speaks only when the test calls announce, so no timing is involved.
class WatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Startup comes first because it hands over the shell whose fake watcher the later watch
        // registers with. The file is written before the watch starts, so the first version known
        // is "# Notes\n".
        app->Startup(&shell);
        writeFile(notes, "# Notes\n");
        ASSERT_TRUE(app->WatchMarkdownPath(normal(notes)));
    }

    // The events raised once the watcher announced that something happened at the path.
    std::vector<std::string> changesAfterAnnounce() {
        // Clearing first means the result holds only what this one announcement raised. The fake
        // watcher calls back on the calling thread, so the events can be read as soon as announce
        // returns.
        shell.events.clear();
        shell.watcher.announce();
        std::vector<std::string> paths;
        for (const auto& event : shell.events) {
            // EXPECT rather than ASSERT, since ASSERT returns void and cannot be used in a
            // function that returns a value.
            EXPECT_EQ(event.name, "document:changed");
            paths.push_back(event.payload.get<std::string>());
        }
        return paths;
    }

    std::unique_ptr<App> app = testing::makeApp();
    testing::FakeShell shell;
    ScratchFolder folder;
    const std::string notes = folder / "notes.md";
};

TEST_F(WatchTest, AVersionSomeoneElseMadeIsReportedOnce) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> change;
    };
    const Case cases[] = {
        {"written in place", [](const std::string& path) { writeFile(path, "# Notes\nmore\n"); }},
        {"replaced by a rename", [&](const std::string& path) {
             // The new content is built under another name and then moved over the path, so the
             // path ends up naming a different file instead of the old one with new bytes.
             writeFile(folder / ".notes.tmp", "# Other\n");
             std::filesystem::rename(toFilesystemPath(folder / ".notes.tmp"), toFilesystemPath(path));
         }},
        // Same size within the same second: only the finer time tells.
        {"same size, same second", [](const std::string& path) {
             // "# Notez\n" is 8 bytes, like "# Notes\n", and the seconds stay at 1'700'000'000.
             // Only the finer part of the time moves, from 0 to 250'000'000.
             writeFile(path, "# Notez\n");
             testing::setModifiedAt(path, 1'700'000'000, 250'000'000);
         }},
        {"deleted", [](const std::string& path) { std::filesystem::remove(toFilesystemPath(path)); }},
        {"renamed away", [&](const std::string& path) {
             // Seen from the watched path this equals a deletion: the content lives on as
             // moved.md, but nothing is left at the path.
             std::filesystem::rename(toFilesystemPath(path), toFilesystemPath(folder / "moved.md"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back the file that the deleting case removed, and gives every case the same size
        // and time to differ from.
        writeFile(notes, "# Notes\n");
        testing::setModifiedAt(notes, 1'700'000'000, 0);
        changesAfterAnnounce();  // the reset above is itself a new version

        c.change(notes);
        EXPECT_EQ(changesAfterAnnounce(), std::vector<std::string>{notes});
        // Reporting a version makes it the known one, so a second announcement with no change in
        // between stays silent. Watchers may well announce one change several times.
        EXPECT_TRUE(changesAfterAnnounce().empty()) << "the same version again";
    }
}

TEST_F(WatchTest, TheProgramsOwnSavesAreNotOutsideChanges) {
    // The save goes through the app, which must take the version it wrote as the known one; the
    // announcement that follows then finds nothing new.
    ASSERT_TRUE(app->SaveMarkdown(normal(notes), "# Notes\nsaved here\n"));
    EXPECT_TRUE(changesAfterAnnounce().empty());

    // A version made after the program's own save is someone else's.
    ASSERT_TRUE(app->SaveMarkdown(normal(notes), "# Notes\nsaved again\n"));
    // This version has 27 bytes against the 20 just saved, so it is told apart even if both writes
    // share a timestamp.
    writeFile(notes, "# Notes\nby another program\n");
    EXPECT_EQ(changesAfterAnnounce(), std::vector<std::string>{notes});
}

TEST_F(WatchTest, TheBaselineIsTheVersionReadNotTheOneThereWhenWatchingStarts) {
    const std::string other = folder / "other.md";
    writeFile(other, "# Read\n");
    // Opening the file fixes the version the page shows, "# Read\n", before any watch on it
    // exists.
    ASSERT_TRUE(app->OpenMarkdownPath(normal(other)));
    // Changed between the read and the page's call to watch it.
    writeFile(other, "# Then changed elsewhere\n");
    // Were the baseline taken here, the 25-byte version already on disk would count as known, and
    // the page would go on showing the 7 bytes it read without hearing of the change.
    ASSERT_TRUE(app->WatchMarkdownPath(normal(other)));
    EXPECT_EQ(changesAfterAnnounce(), std::vector<std::string>{other});
}

TEST_F(WatchTest, NothingChangedMeansNothingReported) {
    EXPECT_TRUE(changesAfterAnnounce().empty());
    const std::string other = folder / "other.md";
    writeFile(other, "x");
    // Saving a file that is not the watched one must neither raise an event nor disturb what is
    // known about notes.md.
    ASSERT_TRUE(app->SaveMarkdown(normal(other), "y"));
    EXPECT_TRUE(changesAfterAnnounce().empty());
}

TEST_F(WatchTest, AnotherPathOrNoneEndsTheWatch) {
    // The folder "sub" is never created. The path is normalised as text, so "sub/.." drops out
    // before the app sees it, and the watcher is asked for the plain path.
    const std::string other = folder / "sub/../other.md";
    writeFile(folder / "other.md", "x");
    ASSERT_TRUE(app->WatchMarkdownPath(normal(other)));
    EXPECT_EQ(shell.watcher.watched(), folder / "other.md");
    // The fake watcher holds one path and one callback, so the announcement now reaches the watch
    // on other.md, which has not changed.
    writeFile(notes, "changed, but no longer watched");
    EXPECT_TRUE(changesAfterAnnounce().empty());

    ASSERT_TRUE(app->WatchMarkdownPath(std::nullopt));
    // The fake's stop() is a watch on an empty path with no callback, which is why an ended watch
    // reads as "".
    EXPECT_EQ(shell.watcher.watched(), "");
}

TEST(DocumentWatch, ChangesDuringAnOwnWriteAreTheWritesOwnOnlyWhenTheFileIsWhatItWrote) {
    ScratchFolder folder;
    const std::string path = folder / "a.md";
    writeFile(path, "one");
    testing::FakeFileWatcher watcher;
    std::vector<std::string> reported;
    // DocumentWatch is driven directly here, without an App, so that an announcement can be placed
    // in the middle of a write.
    DocumentWatch watch([&](const std::string& changed) { reported.push_back(changed); });
    watch.follow(&watcher, path);
    {
        // The write lasts as long as this object lives, so the inner scope marks its end. What
        // happens before the closing brace happens during the write.
        auto own = watch.ownWrite(path);
        writeFile(path, "two, written by us");
        // Tells the watch which version is the program's own, from the file's facts examined right
        // after writing. Whatever differs from them later is someone else's.
        own.wrote(*examinePath(path));
        watcher.announce();
        EXPECT_TRUE(reported.empty());
    }
    watcher.announce();
    EXPECT_TRUE(reported.empty());
    writeFile(path, "three, written elsewhere");
    watcher.announce();
    EXPECT_EQ(reported, std::vector<std::string>{path});

    // Another program's write right after ours, before our write has ended, is news: the
    // baseline is the version written, not whatever the path holds by then.
    reported.clear();
    {
        auto own = watch.ownWrite(path);
        writeFile(path, "four, written by us");
        own.wrote(*examinePath(path));
        // 28 bytes against the 19 recorded by wrote, so the size alone tells the versions apart
        // even within the same second.
        writeFile(path, "five, same second, elsewhere");
        watcher.announce();
    }
    // Checked after the write has ended, so the one report may come from the announcement or from
    // the end of the write, but not from both.
    EXPECT_EQ(reported, std::vector<std::string>{path});
}

TEST(ExamineMarkdownPath, AnswersTheFactsOrNothingWhenNoFileIsThere) {
    ScratchFolder folder;
    auto app = testing::makeApp();
    writeFile(folder / "a.md", "12345");
    testing::setModifiedAt(folder / "a.md", 1'700'000'000, 0);

    const auto present = app->ExamineMarkdownPath(normal(folder / "a.md"));
    // Two layers: the outer result says whether the look succeeded, the inner value whether a file
    // was there.
    ASSERT_TRUE(present && *present);
    EXPECT_EQ((*present)->size, 5);
    EXPECT_EQ((*present)->modifiedAt, 1'700'000'000);
    const auto opened = app->OpenMarkdownPath(normal(folder / "a.md"));
    ASSERT_TRUE(opened);
    // Both calls must describe the same moment: the look gives seconds, opening gives them as
    // formatted text.
    EXPECT_EQ(formatModifiedAt((*present)->modifiedAt), opened->modifiedAt);

    // A missing folder counts like a missing file: a successful look that found nothing, not an
    // error.
    for (const std::string& missing : {folder / "gone.md", folder / "no-folder/a.md"}) {
        const auto absent = app->ExamineMarkdownPath(normal(missing));
        ASSERT_TRUE(absent) << absent.error().message;
        EXPECT_FALSE(*absent) << missing;
    }
}

TEST(EditedHereName, NamesTheFileTheMinuteAndTheAttempt) {
    // 08:07:59 becomes "0807": the seconds are dropped, not rounded up to 0808.
    const LocalTime when{2026, 3, 5, 8, 7, 59, 3600};
    struct Case {
        const char* fileName;
        int attempt;
        const char* expected;
    };
    // Only the last extension is taken off, whatever its case, and ".md" is put on. A name that is
    // nothing but ".md" is kept whole as the stem, and the attempt is shown from 2 on.
    const Case cases[] = {
        {"notes.md", 1, "notes (edited here 2026-03-05 0807).md"},
        {"notes.md", 2, "notes (edited here 2026-03-05 0807) (2).md"},
        {"Plan.MARKDOWN", 1, "Plan (edited here 2026-03-05 0807).md"},
        {"notes.txt.md", 1, "notes.txt (edited here 2026-03-05 0807).md"},
        {".md", 1, ".md (edited here 2026-03-05 0807).md"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editedHereName(c.fileName, when, c.attempt), c.expected);
    }
}

TEST(SaveMarkdownBeside, WritesANewFileAndNeverOverAnother) {
    ScratchFolder folder;
    auto app = testing::makeApp();
    const std::string notes = folder / "notes.md";
    writeFile(notes, "theirs");
    // Both minutes the save may fall in are taken already.
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> taken;
    // The clock may pass into the next minute between reading it here and saving, so the
    // first-attempt name is occupied for both minutes and the save has to move on to attempt 2.
    for (const std::time_t when : {now, now + 60}) {
        taken.push_back(folder / editedHereName("notes.md", toLocalTime(when), 1));
        writeFile(taken.back(), "older copy");
    }

    const auto saved = app->SaveMarkdownBeside(normal(notes), "mine");
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_TRUE(saved->path == folder / editedHereName("notes.md", toLocalTime(now), 2) ||
                saved->path == folder / editedHereName("notes.md", toLocalTime(now + 60), 2))
        << saved->path;
    EXPECT_EQ(saved->content, "mine");
    EXPECT_EQ(readFile(saved->path), "mine");
    EXPECT_EQ(readFile(notes), "theirs");
    for (const auto& path : taken) EXPECT_EQ(readFile(path), "older copy");
}

TEST(SaveMarkdownBeside, AMissingFolderIsReported) {
    ScratchFolder folder;
    auto app = testing::makeApp();
    const auto saved = app->SaveMarkdownBeside(normal(folder / "gone/notes.md"), "mine");
    ASSERT_FALSE(saved);
    // The message must name the folder that is missing, so that the user can tell why nothing was
    // saved.
    EXPECT_NE(saved.error().message.find("gone"), std::string::npos) << saved.error().message;
}

}  // namespace
}  // namespace quillion

// Saves stopped between their steps (a process killed mid-save, a file slipped in by another
// program), and what the next start does about what they left.
#include <gtest/gtest.h>

#ifdef _WIN32
#include "killed_save_win.hpp"
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/file_store/file_store_posix.hpp"
#endif

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app_test_support.hpp"
#include "core/app.hpp"
#include "core/file_store/file_store.hpp"
#include "core/file_store/save_in_flight.hpp"
#include "data_home.hpp"
#include "scratch.hpp"

namespace quillion {
namespace {

using testing::DataHome;
using testing::namesIn;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

#ifdef _WIN32
using testing::saveKilledAt;
#else
// The step at which the hooks below act; set before the save, read by the hook.
SaveStep stopAt = SaveStep::beforeRename;
std::string slippedInFrom;  // the file the outside rename moves over the saved one
std::string slippedInTo;

void killAtStep(SaveStep step) {
    if (step == stopAt) ::raise(SIGKILL);
}

void renameOverAtStep(SaveStep step) {
    if (step == stopAt) std::filesystem::rename(slippedInFrom, slippedInTo);
}

// Saves content to path in a child process that is killed (SIGKILL) at the given step; true
// when it was.
bool saveKilledAt(SaveStep step, const std::string& path, const std::string& content,
                  const std::string& expected = {}) {
    stopAt = step;
    const pid_t child = ::fork();
    if (child == 0) {
        setSaveStepHook(killAtStep);
        (void)replaceFileContent(path, content, expected);
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}
#endif

std::string versionOf(const std::string& path) { return versionToken(*examinePath(path)); }

class InterruptedSaveTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    ScratchFolder dataHome;
    DataHome home{dataHome.path()};
    const std::string journal = dataHome / (std::string(testing::appFolder) + "/saves-in-flight");

    ~InterruptedSaveTest() override { setSaveStepHook(nullptr); }

    // The file as the next start leaves it, and what that start has to say.
    std::vector<std::string> nextStart() {
        const auto app = testing::makeApp();
        return app ? app->TakeStartupNotices() : std::vector<std::string>{"no app"};
    }
    std::vector<std::string> recordsLeft() {
        return std::filesystem::exists(journal) ? namesIn(journal) : std::vector<std::string>{};
    }
};

TEST_F(InterruptedSaveTest, AKillDuringAnInPlaceSaveLeavesOneWholeVersionAndTheNextStartSaysWhich) {
    const std::string path = folder / "notes.md";
    const std::string older = "line 0000 of the earlier version, which is longer\n";
    const std::string newer = "short new text\n";
    struct Case {
        std::string why;
        SaveStep step;
        std::string left;    // what the file holds after the next start
        std::string notice;  // the notice after the file's name; "" for none
    };
    const Case cases[] = {
        {"killed while keeping the old content: the file was not touched",
         SaveStep::copyingOldContent, older, ""},
        {"killed between writing and cutting: the mix is replaced by the old text",
         SaveStep::writtenInPlace, older,
         ", which left it half written: its text from before that save was put back."},
        {"killed before the first byte: the old text stays", SaveStep::oldContentKept, older,
         ": it still holds its text from before that save."},
    };
    for (const Case& c : cases) {
        writeFile(path, older);
        // A second name makes the save write the file in place.
        std::filesystem::remove(folder / "other-name.md");
        std::filesystem::create_hard_link(path, folder / "other-name.md");
        ASSERT_TRUE(saveKilledAt(c.step, path, newer)) << c.why;
        ASSERT_EQ(namesIn(folder.path()).size(), 3u) << c.why << ": the copy of the old content";

        const auto notices = nextStart();
        EXPECT_EQ(readFile(path), c.left) << c.why;
        EXPECT_EQ(readFile(folder / "other-name.md"), c.left) << c.why << ": still one file";
        const std::string stopped = c.step == SaveStep::writtenInPlace
                                        ? "Quillion was stopped in the middle of saving "
                                        : "Quillion was stopped while saving ";
        EXPECT_EQ(notices, c.notice.empty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{stopped + path + c.notice})
            << c.why;
        EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"notes.md", "other-name.md"}))
            << c.why << ": the copy is gone";
        EXPECT_TRUE(recordsLeft().empty()) << c.why;
        EXPECT_TRUE(nextStart().empty()) << c.why << ": said once";
    }
}

TEST_F(InterruptedSaveTest, AFileReplacedSinceTheKillIsLeftAsItIsAndTheOldTextKeptBesideIt) {
    // A sync client put its own version at the name before the next start.
    const std::string path = folder / "notes.md";
    writeFile(path, "line 0000 of the earlier version, which is longer\n");
    std::filesystem::create_hard_link(path, folder / "other-name.md");
    ASSERT_TRUE(saveKilledAt(SaveStep::writtenInPlace, path, "short new text\n"));
    std::filesystem::remove(path);
    writeFile(path, "the sync client's version\n");
    const auto before = namesIn(folder.path());

    const auto notices = nextStart();
    EXPECT_EQ(readFile(path), "the sync client's version\n");
    EXPECT_EQ(namesIn(folder.path()), before) << "the copy of the old text stays";
    std::string copy;
    for (const auto& name : before) {
        if (name != "notes.md" && name != "other-name.md") copy = folder / name;
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Quillion was stopped while saving " + path +
                              ", which has been moved or replaced since: its text from before "
                              "that save is kept in " +
                              copy + ".");
    EXPECT_EQ(readFile(copy), "line 0000 of the earlier version, which is longer\n");
}

#ifndef _WIN32
// Cut to length through a second descriptor while the save holds the file, which Windows'
// sharing does not allow.
TEST_F(InterruptedSaveTest, AnInPlaceSaveWhoseNewTextIsWholeKeepsItWithoutANotice) {
    // Killed after the cut: the file already is the new text; only the copy is left over.
    const std::string path = folder / "notes.md";
    writeFile(path, "older text\n");
    std::filesystem::create_hard_link(path, folder / "other-name.md");
    stopAt = SaveStep::writtenInPlace;
    const pid_t child = ::fork();
    if (child == 0) {
        // Stops right after the save's own cut and flush, before it tidies up.
        setSaveStepHook([](SaveStep step) {
            if (step == SaveStep::writtenInPlace) {
                const int fd = ::open(slippedInTo.c_str(), O_WRONLY);
                if (::ftruncate(fd, 9) == 0) ::raise(SIGKILL);
            }
        });
        slippedInTo = path;
        (void)replaceFileContent(path, "new text\n");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(readFile(path), "new text\n");

    EXPECT_TRUE(nextStart().empty());
    EXPECT_EQ(readFile(path), "new text\n");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"notes.md", "other-name.md"}));
}
#endif

TEST_F(InterruptedSaveTest, ARunningSaveIsNotTakenForAKilledOne) {
    // Another start while this save holds the file half written must leave it be.
    const std::string path = folder / "notes.md";
    writeFile(path, "the earlier version, the longer one\n");
    std::filesystem::create_hard_link(path, folder / "other-name.md");
    static std::vector<std::string> seenMeanwhile;
    seenMeanwhile = {"not asked"};
    setSaveStepHook([](SaveStep step) {
        if (step == SaveStep::writtenInPlace) seenMeanwhile = finishInterruptedSaves();
    });
    ASSERT_TRUE(replaceFileContent(path, "new text\n"));
    EXPECT_TRUE(seenMeanwhile.empty());
    EXPECT_EQ(readFile(path), "new text\n");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"notes.md", "other-name.md"}));
    EXPECT_TRUE(recordsLeft().empty());
}

TEST_F(InterruptedSaveTest, AKillDuringARenameSaveLeavesNoTemporaryAfterTheNextStart) {
    const std::string path = folder / "notes.md";
    writeFile(path, "old\n");
    const std::string version = versionOf(path);
    struct Case {
        std::string why;
        std::string expected;
    };
    const Case cases[] = {{"the user's Save", ""}, {"an autosave that checks the version", version}};
    for (const Case& c : cases) {
        ASSERT_TRUE(saveKilledAt(SaveStep::beforeRename, path, "new\n", c.expected)) << c.why;
        ASSERT_EQ(namesIn(folder.path()).size(), 2u) << c.why << ": the new file beside it";
        EXPECT_TRUE(nextStart().empty()) << c.why;
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"notes.md"}) << c.why;
        EXPECT_EQ(readFile(path), "old\n") << c.why;
        EXPECT_TRUE(recordsLeft().empty()) << c.why;
    }
}

#ifndef _WIN32
TEST_F(InterruptedSaveTest, TheNextStartLeavesTemporariesItDidNotRecord) {
    // A user's own hidden file of the same pattern is no leftover of ours.
    writeFile(folder / "notes.md", "mine\n");
    writeFile(folder / ".notes.md.0123456789ab.tmp", "theirs\n");
    EXPECT_TRUE(nextStart().empty());
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{".notes.md.0123456789ab.tmp", "notes.md"}));
}

TEST_F(InterruptedSaveTest, AnOutsideRenameBeforeOursIsKeptAndTheSaveFindsAnotherVersion) {
    const std::string path = folder / "notes.md";
    writeFile(path, "what the page opened\n");
    const std::string version = versionOf(path);
    writeFile(folder / "incoming.md", "another program's version\n");
    slippedInFrom = folder / "incoming.md";
    slippedInTo = path;
    stopAt = SaveStep::beforeRename;
    setSaveStepHook(renameOverAtStep);

    const auto saved = replaceFileContent(path, "the page's edits\n", version);
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(saved->outcome, SaveOutcome::changedOnDisk);
    EXPECT_EQ(readFile(path), "another program's version\n");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"notes.md"});
}

// Points the temporary folder at a test's own while it runs.
class TemporaryFolderHere {
public:
    explicit TemporaryFolderHere(const std::string& folder) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderHere() {
        if (old_.empty()) {
            ::unsetenv("TMPDIR");
        } else {
            ::setenv("TMPDIR", old_.c_str(), 1);
        }
    }

private:
    std::string old_;
};

TEST_F(InterruptedSaveTest, TheNextStartRemovesTheFolderAKilledExportLeft) {
    const ScratchFolder temporary;
    const TemporaryFolderHere here(temporary.path());
    const auto make = [&](const std::string& name, unsigned mode, bool old) {
        std::filesystem::create_directory(temporary / name);
        writeFile(temporary / name + "/export.pdf", "%PDF");
        ::chmod((temporary / name).c_str(), mode);
        if (old) testing::setModifiedAt(temporary / name, std::time(nullptr) - 2 * 3600, 0);
    };
    make("quillion-export-123456", 0700, true);  // a killed export's
    make("quillion-export-654321", 0700, false);  // a running export's
    make("quillion-export-mine", 0700, true);     // not a name Quillion makes
    make("quillion-export-777", 0755, true);      // not a folder Quillion makes
    nextStart();
    EXPECT_EQ(namesIn(temporary.path()),
              (std::vector<std::string>{"quillion-export-654321", "quillion-export-777",
                                        "quillion-export-mine"}));
}
#endif

}  // namespace
}  // namespace quillion

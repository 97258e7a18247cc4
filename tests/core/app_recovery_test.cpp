// Edits a close keeps in the user's data folder, and the notices it leaves for the next start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "app_test_support.hpp"
#include "core/app.hpp"
#include "core/system/local_time.hpp"
#include "core/recovery/next_start_notices.hpp"
#include "core/recovery/recovered_edits.hpp"
#include "data_home.hpp"
#include "scratch.hpp"

namespace quillion {
namespace {

using testing::appFolder;
using testing::DataHome;
using testing::normal;
using testing::readFile;
using testing::ScratchFolder;

// Lists file names in sorted order, because directory_iterator promises no order. A folder that is
// missing or unreadable gives an empty list through the error_code overload, so a test then fails
// on its own comparison instead of on an exception.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(toFilesystemPath(folder), ignored)) {
        names.push_back(toUtf8Path(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The members are built from top to bottom: home needs the scratch path, and app is made once home
// is in place. They go in reverse order, so the scratch folder outlives both.
class RecoveryTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    DataHome home{scratch.path()};
    std::unique_ptr<App> app = testing::makeApp();
    // This is only a path. Nothing creates the folder here, so each test sees what the save itself
    // makes, or prepares the folder first.
    std::string recovered = scratch / (std::string(appFolder) + "/recovered");
};

TEST_F(RecoveryTest, KeepsTheEditsInTheRecoveredFolderUnderTheEditedHereName) {
    const auto kept = app->SaveMarkdownRecovered("notes.md", "my words\n");
    ASSERT_TRUE(kept) << kept.error().message;
    ASSERT_EQ(namesIn(recovered).size(), 1u);
    // The answered path joins folder and name with the platform's own separator, so the expected
    // text has to choose it as well.
    EXPECT_EQ(*kept, recovered + (nativePathFlavour == PathFlavour::windows ? "\\" : "/") +
                         namesIn(recovered)[0]);
    // Only the start of the name is fixed; the rest depends on the clock.
    EXPECT_TRUE(namesIn(recovered)[0].starts_with("notes (edited here ")) << namesIn(recovered)[0];
    EXPECT_EQ(readFile(*kept), "my words\n");

    // A second close in the same minute takes the next free name, never the first file.
    const auto again = app->SaveMarkdownRecovered("notes.md", "later words\n");
    ASSERT_TRUE(again) << again.error().message;
    // Comparing the two paths, rather than expecting a certain suffix, also holds when the minute
    // changes between the two saves.
    EXPECT_NE(*again, *kept);
    EXPECT_EQ(readFile(*kept), "my words\n");
    EXPECT_EQ(readFile(*again), "later words\n");
}

TEST_F(RecoveryTest, ANameFromThePageStaysInsideTheRecoveredFolder) {
    // An empty name and ".." both become "Untitled". Separators of either kind turn into spaces
    // and the extension moves behind the suffix, so "../../escape.md" starts as ".. .. escape".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Untitled (edited here "},
        {"..", "Untitled (edited here "},
        {"../../escape.md", ".. .. escape (edited here "},
        {"a\\b.md", "a b (edited here "},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        const auto kept = app->SaveMarkdownRecovered(name, "text");
        ASSERT_TRUE(kept) << kept.error().message;
        // The parent must equal the folder exactly: this catches a name that climbs out and also
        // one that makes a subfolder.
        EXPECT_EQ(toUtf8Path(toFilesystemPath(*kept).parent_path()), recovered);
        EXPECT_TRUE(toUtf8Path(toFilesystemPath(*kept).filename()).starts_with(expected)) << *kept;
    }
}

#ifndef _WIN32
TEST_F(RecoveryTest, TheFolderIsPrivateAndEachFile0600WhateverTheUmask) {
    // The folder exists beforehand with 0755, so the save has to tighten a folder it did not
    // create.
    std::filesystem::create_directories(recovered);
    ::chmod(recovered.c_str(), 0755);
    // A umask of 0 takes no bits away, so 0600 must come from the save itself. The old mask is put
    // back before the first assertion, which could leave the test early.
    const mode_t umask = ::umask(0);
    const auto kept = app->SaveMarkdownRecovered("notes.md", "private words");
    ::umask(umask);
    ASSERT_TRUE(kept) << kept.error().message;
    EXPECT_EQ(testing::permissionsOf(recovered), 0700u);
    EXPECT_EQ(testing::permissionsOf(*kept), 0600u);
}

// Here not even the quillion folder exists, so its 0700 comes from the save.
TEST_F(RecoveryTest, MakesTheDataFolderItselfPrivateWhenItIsMissing) {
    ASSERT_TRUE(app->SaveMarkdownRecovered("notes.md", "x"));
    EXPECT_EQ(testing::permissionsOf(scratch / "quillion"), 0700u);
}

TEST(Recovery, MakingMissingDataFoldersLeavesTheFoldersAboveThemAsTheyWere) {
    // As for a new user without ~/.local/share: the home folder keeps its permissions.
    const ScratchFolder scratch;
    ::chmod(scratch.path().c_str(), 0755);
    // Neither "local" nor "share" exists yet. The save makes both and must give them 0700, while
    // the scratch folder above keeps its 0755.
    const DataHome home(scratch / "local/share");
    ASSERT_TRUE(testing::makeApp()->SaveMarkdownRecovered("notes.md", "x"));
    EXPECT_EQ(testing::permissionsOf(scratch.path()), 0755u);
    EXPECT_EQ(testing::permissionsOf(scratch / "local"), 0700u);
    EXPECT_EQ(testing::permissionsOf(scratch / "local/share/quillion/recovered"), 0700u);
}

// Every descriptor number below the limit taken, as in a process that leaked them all.
class OutOfDescriptors {
public:
    OutOfDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &old_);
        rlimit lowered = old_;
        // Only the soft limit goes down. The hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        lowered.rlim_cur = 64;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        // Opens until the first failure, which leaves no number under the limit free.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) held_.push_back(fd);
    }
    ~OutOfDescriptors() {
        for (const int fd : held_) ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &old_);
    }

private:
    rlimit old_{};
    std::vector<int> held_;
};

TEST_F(RecoveryTest, TheEditsAreKeptEvenWhenTheProcessHasNoDescriptorLeft) {
    const std::string document = scratch / "notes.md";
    testing::writeFile(document, "old");
    // The results outlive the inner block because checking them, and reading the kept file, needs
    // descriptors again.
    std::optional<Result<Document>> beside;
    std::optional<Result<std::string>> kept;
    {
        const OutOfDescriptors exhausted;
        // The ordinary save fails in the same state, which proves that the descriptors had really
        // run out when the recovered save succeeded.
        beside = app->SaveMarkdownBeside(normal(document), "my words");
        kept = app->SaveMarkdownRecovered("notes.md", "my words");
    }
    // One star opens the optional and yields the Result, which is then tested; the second star in
    // **kept yields the path.
    ASSERT_FALSE(*beside);
    EXPECT_NE(beside->error().message.find("Too many open files"), std::string::npos)
        << beside->error().message;
    ASSERT_TRUE(*kept) << kept->error().message;
    EXPECT_EQ(readFile(**kept), "my words");
    // The reserve is held again for the next time.
    {
        const OutOfDescriptors exhausted;
        EXPECT_TRUE(app->SaveMarkdownRecovered("notes.md", "once more"));
    }
}
#endif

TEST(Recovery, WithoutADataFolderNothingIsWrittenAndTheErrorSaysWhy) {
    // Calls the function below App directly, with an empty data folder and a fixed time.
    const auto kept = keepRecoveredEdits("", "notes.md", "x", toLocalTime(0));
    ASSERT_FALSE(kept);
    EXPECT_EQ(kept.error().message,
              "there is no data folder to keep them in (neither XDG_DATA_HOME nor HOME is set)");
}

TEST_F(RecoveryTest, NoticesKeptAtACloseAreHandedToTheNextStartOnce) {
    EXPECT_TRUE(app->TakeStartupNotices().empty());
    ASSERT_TRUE(app->KeepNoticeForNextStart("Kept your edits in /a (edited here).md"));
    ASSERT_TRUE(app->KeepNoticeForNextStart("second"));
#ifndef _WIN32
    EXPECT_EQ(testing::permissionsOf(scratch / "quillion/notices-for-next-start.json"), 0600u);
#endif
    // The next start is another process with its own App.
    auto next = testing::makeApp();
    // Both notices come back in the order they were added.
    EXPECT_EQ(next->TakeStartupNotices(),
              (std::vector<std::string>{"Kept your edits in /a (edited here).md", "second"}));
    // Asking the same App again and then a fresh one shows that the notices are gone from disk,
    // not just from one object's memory.
    EXPECT_TRUE(next->TakeStartupNotices().empty());
    EXPECT_TRUE(testing::makeApp()->TakeStartupNotices().empty());
}

TEST_F(RecoveryTest, ADamagedNoticesFileGivesNoneAndIsReplacedByTheNextNotice) {
    std::filesystem::create_directories(toFilesystemPath(scratch / appFolder));
    const std::string file = scratch / (std::string(appFolder) + "/notices-for-next-start.json");
    // Three kinds of damage: text that is no JSON, JSON that is no array, and an array of mixed
    // types, from which the one string is still handed over.
    for (const std::string damaged : {"not json", "{\"a\": 1}", "[1, \"kept\", null]"}) {
        SCOPED_TRACE(damaged);
        testing::writeFile(file, damaged);
        const auto notices = app->TakeStartupNotices();
        EXPECT_EQ(notices, damaged.starts_with("[") ? std::vector<std::string>{"kept"}
                                                    : std::vector<std::string>{});
    }
    // The damage is written anew so that adding, not taking, is what meets it.
    testing::writeFile(file, "not json");
    ASSERT_TRUE(app->KeepNoticeForNextStart("fresh"));
    EXPECT_EQ(app->TakeStartupNotices(), std::vector<std::string>{"fresh"});
}

TEST(NextStartNotices, WithoutADataFolderANoticeCannotBeKept) {
    // With an empty folder, add reports failure and take still answers with an empty list.
    NextStartNotices notices("");
    EXPECT_FALSE(notices.add("x"));
    EXPECT_TRUE(notices.take().empty());
}

}  // namespace
}  // namespace quillion

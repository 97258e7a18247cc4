// Saving: what lands on disk, and that a failed or interrupted save never loses the old file.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <thread>

#include "app_test_support.hpp"
#include "core/file_store.hpp"
#include "core/paths.hpp"
#include "scratch.hpp"

namespace quillion {
namespace {

using testing::makeApp;
using testing::namesIn;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

#ifndef _WIN32
using testing::permissionsOf;
using testing::ScratchMount;

// Sets the umask for one test and puts the old one back.
class Umask {
public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};

// A tmpfs mounted inside the scratch folder for one test.
class MountedFolder {
public:
    MountedFolder(const std::string& where, std::size_t bytes) : where_(where) {
        std::filesystem::create_directory(where);
        whyNot_ = ScratchMount::mount(where, bytes);
    }
    ~MountedFolder() {
        if (!whyNot_) ScratchMount::unmount(where_);
    }
    const std::optional<std::string>& whyNot() const { return whyNot_; }

private:
    std::string where_;
    std::optional<std::string> whyNot_;
};
#endif

class SaveTest : public ::testing::Test {
protected:
    std::unique_ptr<App> app = makeApp();
    ScratchFolder folder;
};

TEST_F(SaveTest, AppendsMdWhenTheNameHasNoMarkdownExtension) {
    struct Case {
        std::string given;
        std::string saved;
    };
    const Case cases[] = {
        {"tasks.txt", "tasks.txt.md"},
        {"notes", "notes.md"},
        {"keep.MARKDOWN", "keep.MARKDOWN"},
        {"plain.mkd", "plain.mkd"},
    };
    for (const Case& c : cases) {
        const auto saved = app->SaveMarkdown(folder / c.given, "x");
        ASSERT_TRUE(saved) << saved.error().message;
        EXPECT_EQ(saved->path, folder / c.saved);
        EXPECT_EQ(saved->name, c.saved);
        EXPECT_TRUE(std::filesystem::exists(toFilesystemPath(folder / c.saved)));
    }
    EXPECT_FALSE(std::filesystem::exists(toFilesystemPath(folder / "tasks.txt")));
}

TEST_F(SaveTest, WritesTheBytesExactlyAndAnswersWithTheFileAsReadBack) {
    const std::string content = "# Title\r\nno BOM added\n\xE9 stays a byte\n";
    const auto saved = app->SaveMarkdown(folder / "doc.md", content);
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(readFile(folder / "doc.md"), content);
    EXPECT_EQ(saved->content, content);
    EXPECT_EQ(saved->size, static_cast<std::int64_t>(content.size()));
    const auto facts = examinePath(folder / "doc.md");
    ASSERT_TRUE(facts);
    EXPECT_EQ(saved->modifiedAt, formatModifiedAt(facts->modifiedAt));

    const auto again = app->SaveMarkdown(folder / "doc.md", "short");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size, 5);
    EXPECT_EQ(readFile(folder / "doc.md"), "short");
}

TEST_F(SaveTest, CreatesMissingFoldersWith0755) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits and the umask are POSIX";
#else
    const Umask mask(022);
    const auto saved = app->SaveMarkdown(folder / "a/b/c/deep.md", "x");
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(readFile(folder / "a/b/c/deep.md"), "x");
    for (const char* created : {"a", "a/b", "a/b/c"}) {
        EXPECT_EQ(permissionsOf(folder / created), 0755u) << created;
    }
#endif
}

TEST_F(SaveTest, AFileInTheWayOfAFolderIsReported) {
    writeFile(folder / "file", "x");
    const auto saved = app->SaveMarkdown(folder / "file/sub/a.md", "x");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message,
              "create folder " + (folder / "file") + ": " + testing::fileInTheWayOfAFolderText());
}

TEST_F(SaveTest, ANewFileGets0644UnderTheUmask) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits and the umask are POSIX";
#else
    {
        const Umask mask(022);
        ASSERT_TRUE(app->SaveMarkdown(folder / "open.md", "x"));
    }
    {
        const Umask mask(027);
        ASSERT_TRUE(app->SaveMarkdown(folder / "private.md", "x"));
    }
    EXPECT_EQ(permissionsOf(folder / "open.md"), 0644u);
    EXPECT_EQ(permissionsOf(folder / "private.md"), 0640u);
#endif
}

TEST_F(SaveTest, KeepsTheExistingFilesPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits are POSIX; file_store_win_test keeps attributes";
#else
    const Umask mask(022);
    for (const unsigned mode : {0600u, 0751u, 0444u}) {
        const std::string path = folder / ("kept" + std::to_string(mode) + ".md");
        writeFile(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(app->SaveMarkdown(path, "new"));
        EXPECT_EQ(permissionsOf(path), mode);
        EXPECT_EQ(readFile(path), "new");
    }
#endif
}

TEST_F(SaveTest, AReadOnlyFileStaysUnchangedForAnOrdinaryUser) {
#ifdef _WIN32
    GTEST_SKIP() << "needs fork and setresuid; file_store_win_test refuses the read-only attribute";
#else
    // Root may write anything, so the save runs in a child that has become "nobody".
    const uid_t nobody = 65534;
    const std::string path = folder / "locked.md";
    writeFile(path, "old");
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    ASSERT_EQ(::chown(path.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setresgid(nobody, nobody, nobody) != 0 || ::setresuid(nobody, nobody, nobody) != 0) {
            ::_exit(2);
        }
        const auto saved = app->SaveMarkdown(path, "new");
        const bool refused = !saved && saved.error().message == "save " + path + ": Permission denied";
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot become nobody here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save was not refused";
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"locked.md"});
#endif
}

TEST_F(SaveTest, ASymbolicLinkStaysALinkAndItsTargetIsReplaced) {
#ifdef _WIN32
    GTEST_SKIP() << "wine makes no symbolic links";
#else
    std::filesystem::create_directory(folder / "real");
    std::filesystem::create_directory(folder / "links");
    writeFile(folder / "real/target.md", "old");
    std::filesystem::create_symlink("../real/target.md", folder / "links/relative.md");
    // ".." in a link inside a linked folder climbs from where the folder really is.
    std::filesystem::create_directory(folder / "real/deeper");
    std::filesystem::create_directory_symlink(folder / "real/deeper", folder / "alias");
    std::filesystem::create_symlink("../target.md", folder / "real/deeper/up.md");
    std::filesystem::create_symlink(folder / "links/relative.md", folder / "chained.md");

    for (const std::string& link :
         {folder / "links/relative.md", folder / "chained.md", folder / "alias/up.md"}) {
        const auto saved = app->SaveMarkdown(link, "through " + link);
        ASSERT_TRUE(saved) << saved.error().message;
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(readFile(folder / "real/target.md"), "through " + link);
        EXPECT_EQ(saved->path, link);
        EXPECT_EQ(saved->content, "through " + link);
    }
    EXPECT_EQ(namesIn(folder / "real"), (std::vector<std::string>{"deeper", "target.md"}));
#endif
}

TEST_F(SaveTest, ADanglingLinkCreatesTheFileItPointsTo) {
#ifdef _WIN32
    GTEST_SKIP() << "wine makes no symbolic links";
#else
    std::filesystem::create_symlink("made.md", folder / "link.md");
    ASSERT_TRUE(app->SaveMarkdown(folder / "link.md", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.md"));
    EXPECT_EQ(readFile(folder / "made.md"), "new");
#endif
}

TEST_F(SaveTest, SavingOverAFolderFailsAndLeavesNothing) {
    std::filesystem::create_directory(toFilesystemPath(folder / "dir.md"));
    const auto saved = app->SaveMarkdown(folder / "dir.md", "x");
    ASSERT_FALSE(saved);
#ifdef _WIN32
    EXPECT_EQ(saved.error().message, "save " + (folder / "dir.md") + ": not a regular file");
#else
    EXPECT_EQ(saved.error().message, "save " + (folder / "dir.md") + ": Is a directory");
#endif
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"dir.md"});
}

TEST_F(SaveTest, ARefusalOnAReadOnlyFolderLeavesTheOldFileAndNoTemporaryFile) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a tmpfs mount";
#else
    const std::string mounted = folder / "ro";
    const MountedFolder tmpfs(mounted, 1 << 20);
    if (tmpfs.whyNot()) GTEST_SKIP() << *tmpfs.whyNot();
    writeFile(mounted + "/keep.md", "old content");
    // Permission bits do not stop root; a read-only file system does.
    ASSERT_TRUE(ScratchMount::makeReadOnly(mounted));

    const auto saved = app->SaveMarkdown(mounted + "/keep.md", "new content");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, "save " + mounted + "/keep.md: Read-only file system");
    EXPECT_EQ(readFile(mounted + "/keep.md"), "old content");
    EXPECT_EQ(namesIn(mounted), std::vector<std::string>{"keep.md"});
#endif
}

TEST_F(SaveTest, AFullDiskLeavesTheOldFileWholeAndNoTemporaryFile) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a tmpfs mount";
#else
    const std::string mounted = folder / "small";
    const MountedFolder tmpfs(mounted, 64 * 1024);
    if (tmpfs.whyNot()) GTEST_SKIP() << *tmpfs.whyNot();
    const std::string old(8 * 1024, 'o');
    writeFile(mounted + "/keep.md", old);

    const auto saved = app->SaveMarkdown(mounted + "/keep.md", std::string(256 * 1024, 'n'));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, "save " + mounted + "/keep.md: No space left on device");
    EXPECT_EQ(readFile(mounted + "/keep.md"), old);
    EXPECT_EQ(namesIn(mounted), std::vector<std::string>{"keep.md"});
#endif
}

TEST_F(SaveTest, RefusesADocumentOverTheLimitWithoutTouchingTheFile) {
    writeFile(folder / "big.md", "old");
    const auto saved =
        app->SaveMarkdown(folder / "big.md", std::string(maxDocumentBytes + 1, 'x'));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message,
              "this document is too large to save (Quillion saves files up to 64 MB)");
    EXPECT_EQ(readFile(folder / "big.md"), "old");
}

TEST_F(SaveTest, ConcurrentSavesOfOnePathEachAnswerWithTheirOwnContent) {
    const std::string path = folder / "busy.md";
    std::vector<std::thread> savers;
    std::vector<std::string> answered(8);
    for (int i = 0; i < 8; ++i) {
        savers.emplace_back([&, i] {
            // Different lengths, so a mixed or truncated file would show.
            const std::string content(1000 + i * 37'000, static_cast<char>('a' + i));
            const auto saved = app->SaveMarkdown(path, content);
            answered[i] = saved ? saved->content : saved.error().message;
        });
    }
    for (auto& saver : savers) saver.join();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(answered[i], std::string(1000 + i * 37'000, static_cast<char>('a' + i)));
    }
    const std::string final = readFile(path);
    ASSERT_FALSE(final.empty());
    EXPECT_EQ(final, std::string(final.size(), final[0]));
    EXPECT_EQ(final.size(), 1000u + static_cast<unsigned>(final[0] - 'a') * 37'000u);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"busy.md"});
}

}  // namespace
}  // namespace quillion

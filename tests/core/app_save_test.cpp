// Saving: what lands on disk, and that a failed or interrupted save never loses the old file.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <thread>

#include "app_test_support.hpp"
#include "core/file_store/file_store.hpp"
#include "core/paths.hpp"
#include "scratch.hpp"

namespace quillion {
namespace {

using testing::makeApp;
using testing::namesIn;
using testing::normal;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

// Permission bits, owners, the umask, mounts and device nodes: POSIX only. The Windows store's
// own cases are in file_store_win_test.cpp.
#ifndef _WIN32
using testing::permissionsOf;
using testing::ScratchMount;

// Sets the umask for one test and puts the old one back.
class Umask {
public:
    // umask sets the new mask and returns the previous one in a single call. The mask belongs to
    // the whole process, hence the restore in the destructor.
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};

// A tmpfs mounted inside the scratch folder for one test.
class MountedFolder {
public:
    // Creates the mount point and mounts a tmpfs of the given size on it. A refused mount is no
    // error here: the reason stays in whyNot_, and the test skips with it.
    MountedFolder(const std::string& where, std::size_t bytes) : where_(where) {
        std::filesystem::create_directory(where);
        whyNot_ = ScratchMount::mount(where, bytes);
    }
    // Unmounts only what was mounted. An object local to a test goes before the fixture's scratch
    // folder, so the mount is gone by the time that folder is destroyed.
    ~MountedFolder() {
        if (!whyNot_) ScratchMount::unmount(where_);
    }
    const std::optional<std::string>& whyNot() const { return whyNot_; }

private:
    std::string where_;
    std::optional<std::string> whyNot_;
};

// Root may write anything and owns every file it makes, so the cases of an ordinary user run
// in a child process that has become "nobody". Answers what work returned there, or nothing
// when the child could not become nobody.
constexpr uid_t nobody = 65534;

// Forks, gives up root in the child, runs work there and sends its text back through a pipe. The
// child works on a copy of the test's memory, so nothing but the files it writes and the returned
// text reaches the parent. Exit status 2 means the identity could not be changed, 1 that the
// answer was not sent whole.
std::optional<std::string> asNobody(const std::function<std::string()>& work) {
    int answer[2];
    if (::pipe(answer) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        // Groups go first, then the group id, then the user id: once the user id is given up, the
        // process may no longer change the other two.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
            ::setresuid(nobody, nobody, nobody) != 0) {
            ::_exit(2);
        }
        const std::string text = work();
        // A short write counts as a failure, so a cut-off answer is not taken for the real one.
        // _exit leaves without the exit handlers and buffered output inherited from the parent.
        const bool sent = ::write(answer[1], text.data(), text.size()) ==
                          static_cast<ssize_t>(text.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(answer[1]);
    // The parent closed its own writing end above; with that still open, the reads below would not
    // reach the end of the pipe.
    std::string text;
    char buffer[4096];
    // Reads to the end before waiting for the child. In the other order, an answer larger than the
    // pipe's buffer would block the child in write and the parent in waitpid.
    for (ssize_t got; (got = ::read(answer[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    ::close(answer[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return std::nullopt;
    // Anything but an answer fails the test rather than skipping it.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child saving as nobody broke";
    return text;
}

// What a save answered, as one text: the saved content or the error.
std::string outcome(const Result<Document>& saved) {
    // A Result cannot cross from the child process, but text can. The "saved " prefix keeps
    // content and error messages apart.
    return saved ? "saved " + saved->content : saved.error().message;
}

// Uses lstat, so a symbolic link is described itself and not what it points to. When the call
// fails, the fields stay zero.
struct stat factsOf(const std::string& path) {
    struct stat facts {};
    ::lstat(path.c_str(), &facts);
    return facts;
}
#endif

class SaveTest : public ::testing::Test {
protected:
#ifndef _WIN32
    // As nobody, whose cache folder is the scratch folder's "cache".
    std::optional<std::string> asNobodyWithCache(const std::function<std::string()>& work) {
        // The variable is set inside the child, which leaves the environment of the test process
        // alone. It matters for writes in place, whose copy of the old content lies in the cache
        // folder.
        return asNobody([&] {
            ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
            return work();
        });
    }
#endif

    std::unique_ptr<App> app = makeApp();
    ScratchFolder folder;
};

TEST_F(SaveTest, AppendsMdWhenTheNameHasNoMarkdownExtension) {
    struct Case {
        std::string given;
        std::string saved;
    };
    // An extension that is not Markdown is kept and ".md" added behind it: "tasks.txt" becomes
    // "tasks.txt.md", not "tasks.md". The last two names already count as Markdown, whatever their
    // case, and stay unchanged.
    const Case cases[] = {
        {"tasks.txt", "tasks.txt.md"},
        {"notes", "notes.md"},
        {"keep.MARKDOWN", "keep.MARKDOWN"},
        {"plain.mkd", "plain.mkd"},
    };
    for (const Case& c : cases) {
        const auto saved = app->SaveMarkdown(normal(folder / c.given), "x");
        ASSERT_TRUE(saved) << saved.error().message;
        EXPECT_EQ(saved->path, folder / c.saved);
        EXPECT_EQ(saved->name, c.saved);
        EXPECT_TRUE(std::filesystem::exists(toFilesystemPath(folder / c.saved)));
    }
    // The name as given must not appear next to the one that was saved.
    EXPECT_FALSE(std::filesystem::exists(toFilesystemPath(folder / "tasks.txt")));
}

TEST_F(SaveTest, WritesTheBytesExactlyAndAnswersWithTheFileAsReadBack) {
    // Mixes both line endings with a lone 0xE9, which is not valid UTF-8, so any conversion of
    // text on the way would change the bytes.
    const std::string content = "# Title\r\nno BOM added\n\xE9 stays a byte\n";
    const auto saved = app->SaveMarkdown(normal(folder / "doc.md"), content);
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(readFile(folder / "doc.md"), content);
    EXPECT_EQ(saved->content, content);
    EXPECT_EQ(saved->size, static_cast<std::int64_t>(content.size()));
    // The expected time comes from the file itself, so the answer has to describe the file now on
    // disk.
    const auto facts = examinePath(folder / "doc.md");
    ASSERT_TRUE(facts);
    EXPECT_EQ(saved->modifiedAt, formatModifiedAt(facts->modifiedAt));

    // The second content is much shorter than the first; a save that did not drop the old tail
    // would give a larger size and other bytes.
    const auto again = app->SaveMarkdown(normal(folder / "doc.md"), "short");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->size, 5);
    EXPECT_EQ(readFile(folder / "doc.md"), "short");
}

TEST_F(SaveTest, CreatesMissingFoldersWith0755) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits and the umask are POSIX";
#else
    // Fixes the mask so that the expected 0755 does not depend on who runs the test: 0777 without
    // 022 is 0755.
    const Umask mask(022);
    const auto saved = app->SaveMarkdown(normal(folder / "a/b/c/deep.md"), "x");
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(readFile(folder / "a/b/c/deep.md"), "x");
    for (const char* created : {"a", "a/b", "a/b/c"}) {
        EXPECT_EQ(permissionsOf(folder / created), 0755u) << created;
    }
#endif
}

TEST_F(SaveTest, AFileInTheWayOfAFolderIsReported) {
    // A regular file stands where the path needs a folder. The error names that file, not the
    // deeper "sub", so the user sees what is in the way.
    writeFile(folder / "file", "x");
    const auto saved = app->SaveMarkdown(normal(folder / "file/sub/a.md"), "x");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message,
              "create folder " + (folder / "file") + ": " + testing::fileInTheWayOfAFolderText());
}

TEST_F(SaveTest, ANewFileGets0644UnderTheUmask) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits and the umask are POSIX";
#else
    {
        // Each mask has its own block, so the first is put back before the second is set. 022
        // leaves 0644 as it is, while 027 also takes away reading for others and gives 0640.
        const Umask mask(022);
        ASSERT_TRUE(app->SaveMarkdown(normal(folder / "open.md"), "x"));
    }
    {
        const Umask mask(027);
        ASSERT_TRUE(app->SaveMarkdown(normal(folder / "private.md"), "x"));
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
    // None of these modes is the 0644 a new file gets, so a save that forgot to carry the mode
    // over would show. 0444 works here because permission bits do not stop root; the next test has
    // an ordinary user refused.
    for (const unsigned mode : {0600u, 0751u, 0444u}) {
        // to_string writes the mode in decimal, so 0600 gives "kept384.md". The names only need to
        // differ.
        const std::string path = folder / ("kept" + std::to_string(mode) + ".md");
        writeFile(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(app->SaveMarkdown(normal(path), "new"));
        EXPECT_EQ(permissionsOf(path), mode);
        EXPECT_EQ(readFile(path), "new");
    }
#endif
}

TEST_F(SaveTest, AReadOnlyFileStaysUnchangedForAnOrdinaryUser) {
#ifdef _WIN32
    GTEST_SKIP() << "needs fork and setresuid; file_store_win_test refuses the read-only attribute";
#else
    const std::string path = folder / "locked.md";
    writeFile(path, "old");
    // Everybody may write the folder and nobody owns the file, so a rename would go through. The
    // refusal must therefore come from the file's own read-only mode.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    ASSERT_EQ(::chown(path.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const auto answered = asNobody([&] { return outcome(app->SaveMarkdown(normal(path), "new")); });
    if (!answered) GTEST_SKIP() << "cannot become nobody here";
    EXPECT_EQ(*answered, "save " + path + ": Permission denied");
    EXPECT_EQ(readFile(path), "old");
    // The old file is the only entry, so no temporary file stayed behind.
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
    // A relative target counts from the folder of the link, here "links", and not from the working
    // directory.
    std::filesystem::create_symlink("../real/target.md", folder / "links/relative.md");
    // ".." in a link inside a linked folder climbs from where the folder really is.
    std::filesystem::create_directory(folder / "real/deeper");
    std::filesystem::create_directory_symlink(folder / "real/deeper", folder / "alias");
    // Reached as alias/up.md, this link tells two ways of resolving apart. Cutting "alias/.." out
    // of the text would lead to target.md in the scratch folder; following the alias first leads
    // to real/deeper and from there to real/target.md.
    std::filesystem::create_symlink("../target.md", folder / "real/deeper/up.md");
    // A link to a link, so the save has to follow more than one step.
    std::filesystem::create_symlink(folder / "links/relative.md", folder / "chained.md");

    for (const std::string& link :
         {folder / "links/relative.md", folder / "chained.md", folder / "alias/up.md"}) {
        // The content includes the link's own path, so each round proves that this save reached
        // the target and not an earlier one.
        const auto saved = app->SaveMarkdown(normal(link), "through " + link);
        ASSERT_TRUE(saved) << saved.error().message;
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(readFile(folder / "real/target.md"), "through " + link);
        // The answer keeps the path the user opened, although the bytes went to the target.
        EXPECT_EQ(saved->path, link);
        EXPECT_EQ(saved->content, "through " + link);
    }
    // A temporary file left beside the target would show up in this list.
    EXPECT_EQ(namesIn(folder / "real"), (std::vector<std::string>{"deeper", "target.md"}));
#endif
}

TEST_F(SaveTest, ADanglingLinkCreatesTheFileItPointsTo) {
#ifdef _WIN32
    GTEST_SKIP() << "wine makes no symbolic links";
#else
    // The target does not exist yet. The save must create made.md and leave the link, instead of
    // putting a regular file in the link's place.
    std::filesystem::create_symlink("made.md", folder / "link.md");
    ASSERT_TRUE(app->SaveMarkdown(normal(folder / "link.md"), "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.md"));
    EXPECT_EQ(readFile(folder / "made.md"), "new");
#endif
}

#ifndef _WIN32
// Each name in the folder with what it is, so that a refusal can show nothing changed.
std::vector<std::string> entriesIn(const std::string& folder) {
    std::vector<std::string> entries;
    for (const std::string& name : namesIn(folder)) {
        // factsOf does not follow links, so a link that was replaced by a file changes from "link"
        // to "file" in the list.
        const mode_t mode = factsOf(folder + "/" + name).st_mode;
        const char* kind = S_ISREG(mode)    ? "file"
                           : S_ISDIR(mode)  ? "folder"
                           : S_ISLNK(mode)  ? "link"
                           : S_ISFIFO(mode) ? "fifo"
                           : S_ISCHR(mode)  ? "device"
                           : S_ISSOCK(mode) ? "socket"
                                            : "other";
        entries.push_back(name + " " + kind);
    }
    return entries;
}
#endif

TEST_F(SaveTest, OnlyARegularFileIsReplacedAndAnythingElseStaysAsItWas) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs, device nodes, sockets and links are POSIX; file_store_win_test refuses a device and a folder";
#else
    // Opening a FIFO for writing normally waits for a reader, so a save that did not look at the
    // kind first could hang here.
    ASSERT_EQ(::mkfifo((folder / "fifo.md").c_str(), 0644), 0);
    // A device node of the scratch folder's own, so that a faulty save cannot reach /dev.
    ASSERT_EQ(::mknod((folder / "null-device").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    // The device and the folder are also reached through links, the device even through two, so
    // the check has to apply to the final target and not to the link.
    std::filesystem::create_symlink("null-device", folder / "device.md");
    std::filesystem::create_symlink("device.md", folder / "chain.md");
    std::filesystem::create_directory(folder / "dir.md");
    std::filesystem::create_directory_symlink("dir.md", folder / "dirlink.md");
    ASSERT_TRUE(testing::makeSocketFile(folder / "socket.md"));
    // Taken once everything is set up, and compared after each refusal, so a failure points to the
    // name that caused it.
    const auto before = entriesIn(folder.path());

    for (const char* name : {"fifo.md", "device.md", "chain.md", "dir.md", "dirlink.md", "socket.md"}) {
        const auto saved = app->SaveMarkdown(normal(folder / name), "x");
        ASSERT_FALSE(saved) << name;
        // The message names the path as given, also when a link led to something else.
        EXPECT_EQ(saved.error().message, "save " + (folder / name) + ": not a regular file");
        EXPECT_EQ(entriesIn(folder.path()), before) << name;
    }
    // entriesIn lists just the top level, so a file written inside dir.md has to be looked for
    // separately.
    EXPECT_TRUE(std::filesystem::is_empty(folder / "dir.md"));
#endif
}

TEST_F(SaveTest, NamesUpToTheLongestAFolderTakesAreSaved) {
#ifdef _WIN32
    GTEST_SKIP() << "name limits in bytes are POSIX; file_store_win_test fits the temporary name where the final one fits";
#else
    std::string cjk;
    // 84 characters of three bytes make 252 bytes, and ".md" brings them to 255.
    for (int i = 0; i < 84; ++i) cjk += "\xE6\x96\x87";  // 文, three bytes
    // The lengths approach the limit of 255 bytes for one name. A temporary name that simply adds
    // to the final one would pass it even where the final name still fits. The cut at 80 * 3 falls
    // between characters and keeps the UTF-8 whole.
    const std::string names[] = {
        std::string(234, 'a') + ".md",              // 237 bytes: fitted before
        std::string(235, 'b') + ".md",              // 238: the first that did not
        cjk.substr(0, 80 * 3) + ".md",              // 243: 80 characters
        std::string(252, 'c') + ".md",              // 255: the longest name
        cjk + ".md",                                // 255 in characters of three bytes
    };
    for (const std::string& name : names) {
        // The first round creates the file and the second replaces it, so both ways are tried with
        // each name.
        for (const char* content : {"first", "second"}) {
            const auto saved = app->SaveMarkdown(normal(folder / name), content);
            ASSERT_TRUE(saved) << name.size() << ": " << saved.error().message;
            EXPECT_EQ(readFile(folder / name), content);
        }
    }
    // One entry for each name: a leftover temporary file would raise the count.
    EXPECT_EQ(namesIn(folder.path()).size(), std::size(names));
#endif
}

// Who saves, for the cases that need an ordinary user.
#ifndef _WIN32
enum class Saver { root, nobody };
#endif

TEST_F(SaveTest, ARenameThatWouldChangeWhatTheFileIsBecomesAWriteInPlace) {
#ifdef _WIN32
    GTEST_SKIP() << "owners, modes and mounts are POSIX; file_store_win_test writes a hard-linked file in place";
#else
    // Nobody can create files in this folder, so for theirs.md it is the owner that rules out a
    // rename, not the folder. The cache is open too, because the child keeps its copy of the old
    // content there.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    std::filesystem::create_directory(folder / "cache");
    ASSERT_EQ(::chmod((folder / "cache").c_str(), 0777), 0);
    std::filesystem::create_directory(folder / "locked");  // root's, 0755

    writeFile(folder / "linked.md", "old");
    // A rename would give linked.md a new file and leave the old content under other-name.md.
    std::filesystem::create_hard_link(folder / "linked.md", folder / "other-name.md");
    writeFile(folder / "theirs.md", "old");
    // The file belongs to another user but everybody may write it. Renaming a new file over it
    // would make nobody the owner.
    ASSERT_EQ(::chown((folder / "theirs.md").c_str(), 1, 1), 0);  // daemon's
    ASSERT_EQ(::chmod((folder / "theirs.md").c_str(), 0666), 0);
    writeFile(folder / "locked/mine.md", "old");
    // The reverse case: the saver owns the file, but cannot create a temporary file in root's
    // folder.
    ASSERT_EQ(::chown((folder / "locked/mine.md").c_str(), nobody, nobody), 0);

    struct Case {
        std::string why;
        std::string path;
        Saver saver;
    };
    const Case cases[] = {
        {"a file with several names", folder / "linked.md", Saver::root},
        {"another user's file", folder / "theirs.md", Saver::nobody},
        {"a file in a folder the saver cannot write", folder / "locked/mine.md", Saver::nobody},
    };
    for (const Case& c : cases) {
        const struct stat before = factsOf(c.path);
        const auto namesBefore = namesIn(parentFolder(c.path));
        const auto save = [&] { return outcome(app->SaveMarkdown(normal(c.path), "new content")); };
        // The root case runs in this process, the others in a child with the scratch cache.
        const auto answered = c.saver == Saver::root ? save() : asNobodyWithCache(save);
        if (!answered) GTEST_SKIP() << "cannot become nobody here";
        EXPECT_EQ(*answered, "saved new content") << c.why;
        const struct stat after = factsOf(c.path);
        // The same inode is the proof of a write in place, since a rename would bring in a new
        // one. Owner, link count and mode then show that nothing else about the file changed.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.why;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.why;
        EXPECT_EQ(after.st_nlink, before.st_nlink) << c.why;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.why;
        EXPECT_EQ(namesIn(parentFolder(c.path)), namesBefore) << c.why;
    }
    // Reading through the second name confirms that both still lead to one file.
    EXPECT_EQ(readFile(folder / "other-name.md"), "new content");
    // The copy of the old content that lay in the cache is gone.
    EXPECT_TRUE(std::filesystem::is_empty(folder / "cache/quillion"));
#endif
}

TEST_F(SaveTest, ARefusalOnAReadOnlyFolderLeavesTheOldFileAndNoTemporaryFile) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a tmpfs mount";
#else
    // The child running as nobody needs to pass through this folder to reach the mount.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    const std::string mounted = folder / "ro";
    const MountedFolder tmpfs(mounted, 1 << 20);
    if (tmpfs.whyNot()) GTEST_SKIP() << *tmpfs.whyNot();
    // All files are made while the mount is still writable; it becomes read-only below.
    writeFile(mounted + "/keep.md", "old content");
    writeFile(mounted + "/linked.md", "old content");
    std::filesystem::create_hard_link(mounted + "/linked.md", mounted + "/other-name.md");
    writeFile(mounted + "/theirs.md", "old content");
    // Nobody owns this file, so its owner is not what refuses the save; the file system is.
    ASSERT_EQ(::chown((mounted + "/theirs.md").c_str(), nobody, nobody), 0);
    // Permission bits do not stop root; a read-only file system does.
    ASSERT_TRUE(ScratchMount::makeReadOnly(mounted));

    // Covers a plain file, a file with two names and a file saved by its ordinary owner. All of
    // them must give the same message and leave the old content.
    for (const auto& [name, saver] : {std::pair{"keep.md", Saver::root},
                                      std::pair{"linked.md", Saver::root},
                                      std::pair{"theirs.md", Saver::nobody}}) {
        const std::string path = mounted + "/" + name;
        const auto save = [&] { return outcome(app->SaveMarkdown(normal(path), "new content")); };
        const auto answered = saver == Saver::root ? save() : asNobody(save);
        if (!answered) GTEST_SKIP() << "cannot become nobody here";
        EXPECT_EQ(*answered, "save " + path + ": Read-only file system");
        EXPECT_EQ(readFile(path), "old content");
    }
    // Both the names from before and the absence of a temporary file are checked in one
    // comparison.
    EXPECT_EQ(namesIn(mounted),
              (std::vector<std::string>{"keep.md", "linked.md", "other-name.md", "theirs.md"}));
#endif
}

TEST_F(SaveTest, AFullDiskLeavesTheOldFileWholeAndNoTemporaryFile) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a tmpfs mount";
#else
    ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
    std::filesystem::create_directory(folder / "cache");
    ASSERT_EQ(::chmod((folder / "cache").c_str(), 0777), 0);
    struct Case {
        std::string why;
        std::size_t oldBytes;
        bool linked;     // a second name makes it a write in place
        Saver saver;     // nobody cannot write the mount's folder: in place, copy in the cache
    };
    // The mount holds 64 KiB and the new content is 256 KiB, so no save can fit. An old file of 8
    // KiB leaves room for a copy beside it, as 8 + 8 = 16. One of 40 KiB does not, as 40 + 40 =
    // 80, so that save has to give up without harming the file.
    const Case cases[] = {
        {"a file replaced by rename", 8 * 1024, false, Saver::root},
        {"a file with several names", 8 * 1024, true, Saver::root},
        {"a file with several names and no room for its copy", 40 * 1024, true, Saver::root},
        {"a file in a folder the saver cannot write", 8 * 1024, false, Saver::nobody},
    };
    int mountNumber = 0;
    for (const Case& c : cases) {
        // The number gives each case a mount point of its own, because create_directory makes a
        // new folder each time.
        const std::string mounted = folder / ("small" + std::to_string(++mountNumber));
        // Lives for one round of the loop, so each case starts with an empty disk and the mount is
        // gone before the next.
        const MountedFolder tmpfs(mounted, 64 * 1024);
        if (tmpfs.whyNot()) GTEST_SKIP() << *tmpfs.whyNot();
        const std::string path = mounted + "/keep.md";
        const std::string old(c.oldBytes, 'o');
        writeFile(path, old);
        if (c.linked) std::filesystem::create_hard_link(path, mounted + "/other-name.md");
        if (c.saver == Saver::nobody) {
            // Nobody owns the file but not the mount's folder, which leaves writing in place as
            // the way to save.
            ASSERT_EQ(::chown(path.c_str(), nobody, nobody), 0);
        }
        const auto namesBefore = namesIn(mounted);
        // Remembered to show later that the file with two names is still the same file and was not
        // replaced by a restored copy.
        const ino_t inode = factsOf(path).st_ino;

        const auto save = [&] {
            return outcome(app->SaveMarkdown(normal(path), std::string(256 * 1024, 'n')));
        };
        const auto answered = c.saver == Saver::root ? save() : asNobodyWithCache(save);
        if (!answered) GTEST_SKIP() << "cannot become nobody here";
        EXPECT_EQ(*answered, "save " + path + ": No space left on device") << c.why;
        // A write in place can fail after it has begun to overwrite the file, so the whole old
        // content is compared, not just its size.
        EXPECT_EQ(readFile(path), old) << c.why;
        EXPECT_EQ(namesIn(mounted), namesBefore) << c.why;
        if (c.linked) {
            EXPECT_EQ(factsOf(path).st_ino, inode) << c.why;
        }
    }
    // After the failed save, too, no copy of the old content may stay in the cache.
    EXPECT_TRUE(std::filesystem::is_empty(folder / "cache/quillion"));
#endif
}

TEST_F(SaveTest, RefusesADocumentOverTheLimitWithoutTouchingTheFile) {
    writeFile(folder / "big.md", "old");
    const auto saved =
        app->SaveMarkdown(normal(folder / "big.md"), std::string(maxDocumentBytes + 1, 'x'));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message,
              "this document is too large to save (Quillion saves files up to 64 MB)");
    // The old content is still there, so the size was checked before the file was changed.
    EXPECT_EQ(readFile(folder / "big.md"), "old");
}

TEST_F(SaveTest, ConcurrentSavesOfOnePathEachAnswerWithTheirOwnContent) {
    const std::string path = folder / "busy.md";
    std::vector<std::thread> savers;
    // Each thread writes its own element and the vector does not grow, so no lock is needed. The
    // elements are read after all threads have been joined.
    std::vector<std::string> answered(8);
    for (int i = 0; i < 8; ++i) {
        // i is captured by value, since the loop changes it while the threads run.
        savers.emplace_back([&, i] {
            // Different lengths, so a mixed or truncated file would show.
            const std::string content(1000 + i * 37'000, static_cast<char>('a' + i));
            const auto saved = app->SaveMarkdown(normal(path), content);
            answered[i] = saved ? saved->content : saved.error().message;
        });
    }
    for (auto& saver : savers) saver.join();
    for (int i = 0; i < 8; ++i) {
        // Each save must answer with what it wrote itself, even if another one has replaced the
        // file by then.
        EXPECT_EQ(answered[i], std::string(1000 + i * 37'000, static_cast<char>('a' + i)));
    }
    const std::string final = readFile(path);
    ASSERT_FALSE(final.empty());
    // Which save came last is open, so the test checks that the file is one of the eight contents:
    // first that a single letter fills it, then that the length belongs to that letter. For 'c', i
    // is 2 and the length 1000 + 2 * 37000 = 75000.
    EXPECT_EQ(final, std::string(final.size(), final[0]));
    EXPECT_EQ(final.size(), 1000u + static_cast<unsigned>(final[0] - 'a') * 37'000u);
    // None of the eight saves may leave a temporary file.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"busy.md"});
}

}  // namespace
}  // namespace quillion

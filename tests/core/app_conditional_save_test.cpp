// Autosave's conditional write: written only while the file is the version the page holds,
// answered with the version written; and what a save keeps of the file it replaces.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <functional>
#include <variant>

#include "app_test_support.hpp"
#include "core/file_store/file_store.hpp"
#include "scratch.hpp"

namespace quillion {
namespace {

using testing::normal;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

// What another program does to the file: same size, and its modification time set back to
// the very nanosecond the page saw, so that only identity or change time tell.
struct OutsideChange {
    // Printed in the trace, to tell which pairing of save method and outside change failed.
    const char* what;
    // Gets the folder as well as the path, since a change may need a second file beside the first.
    std::function<void(const ScratchFolder& folder, const std::string& path)> change;
};

// Each change turns "# teh\n" into "# the\n", six bytes either way, so a version made of size and
// modification time alone would not notice.
const OutsideChange sameSizeSameInstant[] = {
    {"written in place", [](const ScratchFolder&, const std::string& path) {
         writeFile(path, "# the\n");
         // Setting the modification time back does not hide the write: the file stays the same
         // one, but POSIX systems move its change time on.
         testing::setModifiedAt(path, 1'700'000'000, 0);
     }},
    {"replaced by a rename", [](const ScratchFolder& folder, const std::string& path) {
         writeFile(folder / ".other.tmp", "# the\n");
         testing::setModifiedAt(folder / ".other.tmp", 1'700'000'000, 0);
         // The new file takes over the name, so the path now leads to another file. The temporary
         // name goes with the rename, which keeps the later count of names right.
         std::filesystem::rename(toFilesystemPath(folder / ".other.tmp"), toFilesystemPath(path));
     }},
};

// How the save would write the file: by a rename, or in place (a second name forces it).
struct Method {
    const char* what;
    // A rename would give the new text to one name and leave the other on the old file, so a file
    // with two hard links has to be written in place.
    bool secondName;
};
const Method methods[] = {{"saved by a rename", false}, {"saved in place", true}};

// Looks at the disk afresh instead of asking App, so that a version App answers can be checked
// against it.
std::string versionNow(const std::string& path) {
    const auto facts = examinePath(path);
    return facts ? versionToken(*facts) : "";
}

class ConditionalSaveTest : public ::testing::Test {
protected:
    // The document as the page holds it after opening: its content and version.
    Document open(const std::string& content, bool secondName) {
        // Lets a test open again in a loop. Both names must go: writing to a file still linked
        // would keep its second name, and create_hard_link throws when its target exists. Removing
        // a name that isn't there is no error.
        std::filesystem::remove(toFilesystemPath(notes));
        std::filesystem::remove(toFilesystemPath(folder / "second-name.md"));
        writeFile(notes, content);
        // Must come before the opening, so that the version held carries the same instant the
        // outside changes set again.
        testing::setModifiedAt(notes, 1'700'000'000, 0);
        if (secondName) {
            std::filesystem::create_hard_link(toFilesystemPath(notes),
                                              toFilesystemPath(folder / "second-name.md"));
        }
        auto opened = app->OpenMarkdownPath(normal(notes));
        EXPECT_TRUE(opened) << opened.error().message;
        // ASSERT cannot be used in a function that returns a value, so a failed opening is
        // recorded by EXPECT and an empty Document goes back.
        return opened ? *opened : Document{};
    }

    std::unique_ptr<App> app = testing::makeApp();
    ScratchFolder folder;
    // Built from folder, so it has to be declared after it: members are initialised in the order
    // of their declaration.
    const std::string notes = folder / "notes.md";
};

TEST_F(ConditionalSaveTest, AnOutsideChangeOfTheSameSizeAtTheSameInstantIsNeverWrittenOver) {
    for (const Method& method : methods) {
        for (const OutsideChange& outside : sameSizeSameInstant) {
            SCOPED_TRACE(std::string(method.what) + ", other program: " + outside.what);
            const Document held = open("# teh\n", method.secondName);
            // Falls between the opening and the save, so held.version is out of date by the time
            // the save compares it.
            outside.change(folder, notes);

            const auto saved = app->SaveMarkdown(normal(notes), "# teh, typed on\n", held.version);
            ASSERT_TRUE(saved) << saved.error().message;
            // A conditional save that is refused is still a success of the call: the variant then
            // holds a SaveOutcome, and a Document when the text was written. Asserted first
            // because std::get throws on the wrong alternative.
            ASSERT_TRUE(std::holds_alternative<SaveOutcome>(*saved)) << "written over";
            EXPECT_EQ(std::get<SaveOutcome>(*saved), SaveOutcome::changedOnDisk);
            EXPECT_EQ(readFile(notes), "# the\n");
            // Two names are expected where open made the hard link, otherwise only notes.md.
            // Anything more is left over from the refused save.
            EXPECT_EQ(testing::namesIn(folder / "").size(), method.secondName ? 2u : 1u)
                << "a temporary file or copy was left behind";
        }
    }
}

TEST_F(ConditionalSaveTest, AFileGoneSinceIsNotMadeAgain) {
    const Document held = open("# A\n", false);
    std::filesystem::remove(toFilesystemPath(notes));
    const auto saved = app->SaveMarkdown(normal(notes), "# A typed on\n", held.version);
    ASSERT_TRUE(saved) << saved.error().message;
    ASSERT_TRUE(std::holds_alternative<SaveOutcome>(*saved));
    // Told apart from changedOnDisk, and again an answer and not an error.
    EXPECT_EQ(std::get<SaveOutcome>(*saved), SaveOutcome::goneFromDisk);
    EXPECT_FALSE(std::filesystem::exists(toFilesystemPath(notes)));
}

TEST_F(ConditionalSaveTest, EachSaveAnswersTheVersionALaterLookFinds) {
    for (const Method& method : methods) {
        SCOPED_TRACE(method.what);
        Document held = open("# A\n", method.secondName);
        EXPECT_EQ(held.version, versionNow(notes)) << "opened";
        // One autosave after another, each expecting what the one before answered.
        for (const char* text : {"# A\nb\n", "# A\nbc\n", "# A\nbcd\n"}) {
            auto saved = app->SaveMarkdown(normal(notes), text, held.version);
            ASSERT_TRUE(saved) << saved.error().message;
            ASSERT_TRUE(std::holds_alternative<Document>(*saved)) << "refused its own version";
            // Carries the new version into the next round. Were the version answered taken before
            // the write was finished, the next save would be refused.
            held = std::get<Document>(std::move(*saved));
            EXPECT_EQ(held.version, versionNow(notes));
            EXPECT_EQ(held.content, text);
            EXPECT_EQ(readFile(notes), text);
        }
        // The user's Save writes whatever is there, and answers its version too.
        writeFile(notes, "# changed elsewhere\n");
        // Without a version there is no condition, so this overload answers a plain Document and
        // has no outcome to unpack.
        const auto saved = app->SaveMarkdown(normal(notes), "# the user's choice\n");
        ASSERT_TRUE(saved) << saved.error().message;
        EXPECT_EQ(saved->version, versionNow(notes));
        EXPECT_EQ(readFile(notes), "# the user's choice\n");
    }
}

#ifndef _WIN32
// Returns what the command prints. A non-zero exit replaces the output with a "failed:" text, so a
// broken tool cannot pass for an expected answer.
std::string run(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            output.append(buffer, got);
        }
        if (::pclose(pipe) != 0) output = "failed: " + command;
    }
    return output;
}

std::string attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    // The value comes without a closing null, so its length is taken from the call. A negative
    // size, as for a missing attribute, becomes "none".
    return size < 0 ? std::string("none") : std::string(value, static_cast<std::size_t>(size));
}

TEST_F(ConditionalSaveTest, ARenameKeepsTheAclAndExtendedAttributesAndNeverWidensTheGroup) {
    writeFile(notes, "# A\n");
    ::chmod(notes.c_str(), 0640);
    // 11 is the length of "camera roll", without a closing null.
    if (::setxattr(notes.c_str(), "user.origin", "camera roll", 11, 0) != 0) {
        GTEST_SKIP() << "this file system keeps no user attributes";
    }
    // Adding rw- for nobody also raises the ACL mask to rw-, and the mask is what the group bits
    // of the mode then show: 0640 reads as 0660 while the group's own entry stays r--. A save that
    // copied only the mode would hand the group write access.
    ASSERT_EQ(run("setfacl -m u:nobody:rw- '" + notes + "' 2>&1"), "");
    const std::string aclBefore = run("getfacl -cp '" + notes + "'");
    ASSERT_NE(aclBefore.find("user:nobody:rw-"), std::string::npos) << aclBefore;
    ASSERT_NE(aclBefore.find("group::r--"), std::string::npos) << aclBefore;
    struct stat before {};
    ::stat(notes.c_str(), &before);

    const auto saved = app->SaveMarkdown(normal(notes), "# A\nsaved\n");
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(readFile(notes), "# A\nsaved\n");
    EXPECT_EQ(run("getfacl -cp '" + notes + "'"), aclBefore);
    EXPECT_EQ(attribute(notes, "user.origin"), "camera roll");
    struct stat after {};
    ::stat(notes.c_str(), &after);
    EXPECT_NE(after.st_ino, before.st_ino) << "the rename was not taken: the case shows nothing";
}

TEST_F(ConditionalSaveTest, TheEditedHereCopyOfAPrivateFileStaysPrivate) {
    struct Case {
        mode_t original;
    };
    // The modes are written in octal but traced and named in decimal: 0600 gives private-384.md,
    // 0640 private-416.md and 0644 private-420.md.
    for (const Case c : {Case{0600}, Case{0640}, Case{0644}}) {
        SCOPED_TRACE(c.original);
        const std::string original = folder / ("private-" + std::to_string(c.original) + ".md");
        writeFile(original, "# secret\n");
        ::chmod(original.c_str(), c.original);
        const auto beside = app->SaveMarkdownBeside(normal(original), "# secret, edited\n");
        ASSERT_TRUE(beside) << beside.error().message;
        struct stat facts {};
        ASSERT_EQ(::stat(beside->path.c_str(), &facts), 0);
        // The mask drops the file type bits that st_mode also carries.
        EXPECT_EQ(facts.st_mode & 0777, c.original);
        EXPECT_EQ(beside->version, versionNow(beside->path));
    }
}
#endif

}  // namespace
}  // namespace quillion

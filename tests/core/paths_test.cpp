/*
 * Checks how path text from users, the command line and dialogs is judged and cleaned. The rules
 * for Windows and POSIX are chosen by a PathFlavour argument, so both are tested on either system,
 * mostly with paths that need not exist. normalizePath yields the absolute form that
 * lastPathElement and parentFolder expect, while isMarkdownPath and firstMarkdownArg work on text
 * as it was given. Only the test of the native flavour depends on the process's real working
 * directory.
 */
#include "core/paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "scratch.hpp"

namespace quillion {
namespace {

using enum PathFlavour;

// Both slashes separate elements here, whatever the system, and a trailing one leaves an empty
// last element, so "notes.md/" is not Markdown. A bare ".md" does count, although std::filesystem
// would see a name without an extension there.
TEST(IsMarkdownPath, JudgesTheExtensionOfTheLastElementOnly) {
    struct Case {
        std::string_view path;
        bool markdown;
    };
    const Case cases[] = {
        {"notes.md", true},          {"notes.MD", true},        {"notes.Markdown", true},
        {"notes.mKd", true},         {"notes.mdown", true},     {".md", true},
        {"/home/ann/notes.md", true}, {"C:\\docs\\a.md", true}, {"notes.md.bak", false},
        {"notes.txt", false},        {"notes", false},          {"notes.md/", false},
        {"notes.md\\", false},       {"C:\\my.md\\readme", false}, {"/my.md/readme", false},
        {"", false},                 {"notes.mdx", false},      {"notes.", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isMarkdownPath(c.path), c.markdown) << c.path;
}

// One row of the two tables below. The working directory matters where the input is not absolute;
// on Windows it also supplies the drive or share for a path that starts with a single slash.
struct NormalizeCase {
    std::string_view input;
    std::string_view workingDirectory;
    std::string_view expected;
};

// Outer whitespace goes first, then the quotes, and what stood inside the quotes is kept: the
// quoted " my notes.md " keeps both its spaces. Slashes become backslashes, "." and ".." are
// resolved, and a ".." at the root is dropped, so "C:\..\..\a.md" gives "C:\a.md". Letter case is
// left alone.
TEST(NormalizePath, WindowsFlavourCleansLikeTheSystem) {
    // "C:x.md" is relative to the working directory if that is on the same drive; for another
    // drive the root is used, so "D:x.md" gives "D:\x.md". Server and share together form the root
    // of a network path: ".." cannot climb above them, and the bare root keeps its closing
    // backslash.
    const NormalizeCase cases[] = {
        {"C:/Docs//notes/../a.md", "C:\\work", "C:\\Docs\\a.md"},
        {"notes.md", "C:\\work\\site", "C:\\work\\site\\notes.md"},
        {"  \"C:\\docs\\Notes.MD\"  ", "C:\\work", "C:\\docs\\Notes.MD"},
        {"\"\" my notes.md \"\"", "C:\\work", "C:\\work\\ my notes.md "},
        {"C:\\", "C:\\work", "C:\\"},
        {"C:\\a\\", "C:\\work", "C:\\a"},
        {"C:\\a\\.\\b\\.\\c.md", "C:\\work", "C:\\a\\b\\c.md"},
        {"C:\\..\\..\\a.md", "C:\\work", "C:\\a.md"},
        {"C:\\a\\..", "C:\\work", "C:\\"},
        {"c:\\Mixed/Case\\x.md", "C:\\work", "c:\\Mixed\\Case\\x.md"},
        {"\\notes.md", "D:\\work\\deep", "D:\\notes.md"},
        {"/notes.md", "D:\\work", "D:\\notes.md"},
        {"..\\..\\..\\x.md", "C:\\a\\b", "C:\\x.md"},
        {".\\x.md", "C:\\a", "C:\\a\\x.md"},
        {"C:x.md", "C:\\work", "C:\\work\\x.md"},
        {"D:x.md", "C:\\work", "D:\\x.md"},
        {"\\\\server\\share\\docs\\a.md", "C:\\work", "\\\\server\\share\\docs\\a.md"},
        {"//server/share//docs/./a.md", "C:\\work", "\\\\server\\share\\docs\\a.md"},
        {"\\\\server\\share\\..\\..\\a.md", "C:\\work", "\\\\server\\share\\a.md"},
        {"\\\\server\\share", "C:\\work", "\\\\server\\share\\"},
        {"notes.md", "\\\\server\\share\\team", "\\\\server\\share\\team\\notes.md"},
        {"\\notes.md", "\\\\server\\share\\team", "\\\\server\\share\\notes.md"},
        {"a/b\\c.md", "C:\\w", "C:\\w\\a\\b\\c.md"},
    };
    for (const NormalizeCase& c : cases) {
        const auto result = normalizePath(c.input, windows, c.workingDirectory);
        ASSERT_TRUE(result) << c.input << ": " << result.error().message;
        EXPECT_EQ(result->text(), c.expected) << c.input;
    }
}

// Here a backslash is an ordinary character and a drive letter means nothing, so "C:\x.md" is a
// relative name. "~" is not expanded, since that is the shell's work. Quotes need not pair up:
// three in front and one behind are all removed.
TEST(NormalizePath, PosixFlavourCleansTheSameWay) {
    const NormalizeCase cases[] = {
        {"/docs//notes/../a.md", "/work", "/docs/a.md"},
        {"notes.md", "/home/ann", "/home/ann/notes.md"},
        {" \"/home/ann/Notes.MD\"\t", "/work", "/home/ann/Notes.MD"},
        {"\"\"\" spaced .md\"", "/w", "/w/ spaced .md"},
        {"/", "/work", "/"},
        {"//", "/work", "/"},
        {"/a/", "/work", "/a"},
        {"/a/./b/./c.md", "/work", "/a/b/c.md"},
        {"/../../a.md", "/work", "/a.md"},
        {"/a/..", "/work", "/"},
        {"../../../x.md", "/a/b", "/x.md"},
        {"./x.md", "/a", "/a/x.md"},
        {"a\\b.md", "/w", "/w/a\\b.md"},
        {"C:\\x.md", "/w", "/w/C:\\x.md"},
        {"~/x.md", "/w", "/w/~/x.md"},
    };
    for (const NormalizeCase& c : cases) {
        const auto result = normalizePath(c.input, posix, c.workingDirectory);
        ASSERT_TRUE(result) << c.input << ": " << result.error().message;
        EXPECT_EQ(result->text(), c.expected) << c.input;
    }
}

// Input made of whitespace and quotes must fail instead of being joined to the working directory,
// which would yield the folder itself as the file.
TEST(NormalizePath, NothingLeftAfterTrimmingIsNoPath) {
    for (const PathFlavour flavour : {windows, posix}) {
        for (const std::string_view input : {"", "   ", " \t\r\n", "\"", "\"\"\"\"", " \"\" "}) {
            // Each flavour gets a working directory that is absolute by its own rules, so the
            // empty input is the only possible cause of the failure.
            const auto result = normalizePath(input, flavour, flavour == windows ? "C:\\w" : "/w");
            ASSERT_FALSE(result) << input;
            EXPECT_EQ(result.error().message, "no file path was provided");
        }
    }
}

TEST(NormalizePath, RefusesANulThatWouldCutThePathShort) {
    for (const PathFlavour flavour : {windows, posix}) {
        // The length is given because a plain literal would end at the NUL: 11 characters, the NUL
        // and ".md" make 15. System calls would stop at "/etc/passwd" while the extension check
        // still saw ".md".
        const auto result = normalizePath(std::string_view("/etc/passwd\0.md", 15), flavour, "/w");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "a file path cannot contain a NUL character");
    }
}

// A relative working directory is as useless as an empty one, as the result has to be absolute. An
// absolute input never needs it and succeeds without.
TEST(NormalizePath, FailsWhenARelativePathHasNoWorkingDirectory) {
    EXPECT_FALSE(normalizePath("a.md", posix, ""));
    EXPECT_FALSE(normalizePath("a.md", posix, "relative/dir"));
    EXPECT_FALSE(normalizePath("a.md", windows, ""));
    EXPECT_TRUE(normalizePath("/abs/a.md", posix, ""));
    EXPECT_TRUE(normalizePath("C:\\abs\\a.md", windows, ""));
}

// The three inputs lack the share, lack both parts, and have an empty server name before the
// share.
TEST(NormalizePath, WindowsNetworkPathNeedsServerAndShare) {
    for (const std::string_view input : {"\\\\server", "\\\\", "\\\\\\share\\a.md"}) {
        EXPECT_FALSE(normalizePath(input, windows, "C:\\w")) << input;
    }
}

TEST(NormalizePath, NativeFlavourUsesTheProcessWorkingDirectory) {
    const testing::ScratchFolder folder;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(toFilesystemPath(folder.path()));
    const auto result = normalizePath("notes.md");
    // The working directory belongs to the whole process, so it is restored before the first
    // assertion: a failed ASSERT leaves the test at once and would strand later tests in the
    // scratch folder.
    std::filesystem::current_path(previous);
    ASSERT_TRUE(result);
    // The system may report the working directory with symbolic links resolved, as where the
    // temporary folder is itself a link; canonical brings the expected path to the same form.
    EXPECT_EQ(result->text(),
              toUtf8Path(std::filesystem::canonical(toFilesystemPath(folder.path())) / "notes.md"));
}

// A leading slash marks an option here, so "/tmp/a.md" is passed over despite its extension. The
// result loses its quotes but is not made absolute: "b.md" comes back as it is.
TEST(FirstMarkdownArg, WindowsPassesOverOptionsAndSlashes) {
    EXPECT_EQ(firstMarkdownArg({"-v", "/p", "readme.txt", "\"C:\\docs\\Notes.MD\""}, windows),
              "C:\\docs\\Notes.MD");
    EXPECT_EQ(firstMarkdownArg({"readme.txt", "\"C:\\a.md\"", "C:\\b.md"}, windows), "C:\\a.md");
    EXPECT_EQ(firstMarkdownArg({"-readme.md", "/tmp/a.md", "  ", "\"\"", "b.md"}, windows), "b.md");
    EXPECT_EQ(firstMarkdownArg({"notes.txt", "-x"}, windows), "");
    EXPECT_EQ(firstMarkdownArg({}, windows), "");
}

TEST(FirstMarkdownArg, PosixPassesOverOptionsOnly) {
    EXPECT_EQ(firstMarkdownArg({"-v", "--open=a.md", "/tmp/a.md", "b.md"}, posix), "/tmp/a.md");
    // Whitespace and quotes are removed before the dash is looked for, so quoting does not turn an
    // option into a file. The space inside the second pair of quotes survives.
    EXPECT_EQ(firstMarkdownArg({" \"-readme.md\" ", "  ", "\" docs/b.md\""}, posix), " docs/b.md");
    EXPECT_EQ(firstMarkdownArg({"notes", "notes.md.bak"}, posix), "");
}

// A root has an empty last element and is its own parent, so code that climbs folder by folder
// must stop when the parent no longer changes. The parent of a file directly under a root keeps
// the closing separator: "C:\", not "C:".
TEST(PathElements, LastElementAndParentFolderOfNormalisedPaths) {
    struct Case {
        PathFlavour flavour;
        std::string_view path;
        std::string_view last;
        std::string_view parent;
    };
    const Case cases[] = {
        {windows, "C:\\docs\\a.md", "a.md", "C:\\docs"},
        {windows, "C:\\a.md", "a.md", "C:\\"},
        {windows, "C:\\", "", "C:\\"},
        {windows, "\\\\srv\\share\\a.md", "a.md", "\\\\srv\\share\\"},
        {windows, "\\\\srv\\share\\d\\a.md", "a.md", "\\\\srv\\share\\d"},
        {posix, "/home/ann/a.md", "a.md", "/home/ann"},
        {posix, "/a.md", "a.md", "/"},
        {posix, "/", "", "/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lastPathElement(c.path, c.flavour), c.last) << c.path;
        EXPECT_EQ(parentFolder(c.path, c.flavour), c.parent) << c.path;
    }
}

// The order is part of the contract: completeSaveName takes the extension it adds from the first
// filter.
TEST(MarkdownFilters, MarkdownFirstThenAllFiles) {
    const auto filters = markdownFilters();
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].displayText, "Markdown Files (*.md;*.markdown;*.mdown;*.mkd)");
    EXPECT_EQ(filters[0].pattern, "*.md;*.markdown;*.mdown;*.mkd");
    EXPECT_EQ(filters[1].displayText, "All Files (*.*)");
    EXPECT_EQ(filters[1].pattern, "*.*");
}

}  // namespace
}  // namespace quillion

/*
 * Checks how a name typed into a save dialog is completed from the dialog's filters.
 * completeSaveName must agree with isMarkdownPath about which names are already complete, and
 * filterPatterns splits a filter's pattern text into single patterns.
 */
#include "core/shell/save_name.hpp"

#include <gtest/gtest.h>

namespace quillion {
namespace {

using enum PathFlavour;

// Only an extension from the first filter counts as the name's own, in any letter case. Others are
// kept and extended, so "notes.txt" becomes "notes.txt.md". An empty name or one ending in a
// separator names no file and stays unchanged.
TEST(CompleteSaveName, AddsTheFirstFiltersExtensionUnlessTheNameHasOneOfItsOwn) {
    struct Case {
        std::string_view typed;
        PathFlavour flavour;
        std::string_view completed;
    };
    const Case cases[] = {
        {"notes", posix, "notes.md"},
        {"/home/ann/notes", posix, "/home/ann/notes.md"},
        {"/home/ann/notes.txt", posix, "/home/ann/notes.txt.md"},
        {"/home/ann/notes.MARKDOWN", posix, "/home/ann/notes.MARKDOWN"},
        {"/home/ann/notes.mKd", posix, "/home/ann/notes.mKd"},
        {"/home/ann/notes.mdown", posix, "/home/ann/notes.mdown"},
        {"/home/ann/notes.md.bak", posix, "/home/ann/notes.md.bak.md"},
        {"/home/ann.md/notes", posix, "/home/ann.md/notes.md"},  // a folder's extension is no name's
        {"/home/ann/", posix, "/home/ann/"},                     // a folder is left to the dialog
        {"", posix, ""},
        {"C:\\docs\\notes", windows, "C:\\docs\\notes.md"},
        {"C:\\docs\\", windows, "C:\\docs\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(completeSaveName(c.typed, markdownFilters(), c.flavour), c.completed) << c.typed;
    }
}

TEST(CompleteSaveName, WritesTheSameFileAsTheServiceWould) {
    // The service adds ".md" to a name without a Markdown extension; a dialog that completed
    // the name differently would ask about one file and write another.
    for (std::string_view typed : {"notes", "notes.txt", "notes.", "a.MD", "b.Markdown", "c.mdx",
                                   ".md", "x.md.bak", "archive.tar.gz"}) {
        const std::string completed = completeSaveName(typed, markdownFilters());
        EXPECT_TRUE(isMarkdownPath(completed)) << typed;
        // isMarkdownPath decides what to expect, so the two cannot drift apart unnoticed. Even
        // "notes." just gets ".md" appended, giving "notes..md".
        EXPECT_EQ(completed, isMarkdownPath(typed) ? std::string(typed) : std::string(typed) + ".md")
            << typed;
    }
}

// No filters, "*.*" and "*~" offer no extension to add. The "*.md" in second place must not be
// used instead.
TEST(CompleteSaveName, LeavesTheNameWhenTheFirstFilterHasNoPlainExtension) {
    const std::vector<FileFilter> cases[] = {
        {},
        {{"All Files (*.*)", "*.*"}, {"Markdown", "*.md"}},
        {{"Backups", "*~"}},
    };
    for (const auto& filters : cases) EXPECT_EQ(completeSaveName("notes", filters), "notes");
}

TEST(FilterPatterns, SplitsAtSemicolonsAndDropsEmptyOnes) {
    EXPECT_EQ(filterPatterns({"Markdown", "*.md;;*.mkd;"}), (std::vector<std::string>{"*.md", "*.mkd"}));
    // Empty text gives an empty list, not a list with one empty pattern.
    EXPECT_EQ(filterPatterns({"None", ""}), std::vector<std::string>{});
}

}  // namespace
}  // namespace quillion

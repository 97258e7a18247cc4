/*
 * Checks how program arguments are read: first which action they ask for, then which named files
 * are refused because none of them is Markdown. Both tests are tables of argument lists with the
 * expected answer.
 */
#include "core/command_line.hpp"

#include <gtest/gtest.h>

namespace quillion {
namespace {

using enum CommandLineAction;

TEST(ReadCommandLine, HelpAndVersionWinAndAnUnknownOptionIsNamed) {
    struct Case {
        std::vector<std::string> args;
        CommandLineAction action;
        std::string option;
    };
    // Help or version is found even after an unknown option, and quotes and blanks around an
    // argument are ignored. Of several unknown options the first is named: "-v", not "--later".
    const Case cases[] = {
        {{}, start, ""},
        {{"notes.md"}, start, ""},
        {{"notes.txt", "/home/ann/a.md"}, start, ""},
        {{"--help"}, help, ""},
        {{"-h"}, help, ""},
        {{"notes.md", " \"--help\" "}, help, ""},
        {{"--version"}, version, ""},
        {{"--frobnicate", "--version"}, version, ""},
        {{"--frobnicate", "notes.md"}, unknownOption, "--frobnicate"},
        {{"-v", "--later"}, unknownOption, "-v"},
        // A lone "-" is a name, as in most programs; it names no Markdown file.
        {{"-"}, start, ""},
    };
    for (const Case& c : cases) {
        const CommandLine read = readCommandLine(c.args);
        // front() on an empty list is undefined, and the first case has no arguments.
        const std::string shown = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(read.action, c.action) << shown;
        EXPECT_EQ(read.option, c.option) << shown;
    }
}

TEST(NotMarkdownFiles, NamesEachFileWhenNoMarkdownFileIsNamed) {
    struct Case {
        std::vector<std::string> args;
        PathFlavour flavour;
        std::vector<std::string> refused;
    };
    const std::string why = " is not a Markdown file: Quillion opens files ending in .md, .markdown, .mdown or .mkd";
    // One Markdown name among the arguments empties the whole list, so "notes.txt" goes
    // unmentioned beside "plan.md". Options are skipped, and what counts as one depends on the
    // flavour: "/p" is an option on Windows, while "/home/ann/notes" is a POSIX path.
    const Case cases[] = {
        {{}, PathFlavour::posix, {}},
        {{"notes.txt"}, PathFlavour::posix, {"notes.txt" + why}},
        {{" \"my notes.txt\" ", "--x", "photo.png"}, PathFlavour::posix, {"my notes.txt" + why, "photo.png" + why}},
        {{"notes.txt", "plan.md"}, PathFlavour::posix, {}},
        {{"/home/ann/notes"}, PathFlavour::posix, {"/home/ann/notes" + why}},
        {{"/p", "C:\\docs\\notes.txt"}, PathFlavour::windows, {"C:\\docs\\notes.txt" + why}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(notMarkdownFiles(c.args, c.flavour), c.refused) << (c.args.empty() ? "(none)" : c.args.front());
    }
}

}  // namespace
}  // namespace quillion

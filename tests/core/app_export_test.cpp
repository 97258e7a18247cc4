// Exports: the save dialog an export opens, and how its file is written.
#include <gtest/gtest.h>

#include "app_test_support.hpp"
#include "fake_shell.hpp"
#include "scratch.hpp"

namespace quillion {
namespace {

using testing::namesIn;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override { app->Startup(&shell); }

    std::unique_ptr<App> app = testing::makeApp();
    testing::FakeShell shell;
    ScratchFolder folder;
};

TEST_F(ExportTest, TheDialogOpensBesideTheDocumentUnderTheFormatsName) {
    struct Case {
        std::string format;
        std::string title;
        std::string firstPattern;
    };
    for (const Case& c : {Case{"html", "Export as HTML", "*.html;*.htm"}, Case{"pdf", "Export as PDF", "*.pdf"}}) {
        SCOPED_TRACE(c.format);
        shell.saveDialogs.clear();
        shell.dialogAnswer = std::string();
        const auto chosen = app->ChooseExportPath(folder / ("notes." + c.format), c.format);
        ASSERT_TRUE(chosen) << chosen.error().message;
        EXPECT_FALSE(*chosen);
        ASSERT_EQ(shell.saveDialogs.size(), 1u);
        EXPECT_EQ(shell.saveDialogs[0].startFolder, folder.path());
        EXPECT_EQ(shell.saveDialogs[0].fileName, "notes." + c.format);
        EXPECT_EQ(shell.saveDialogs[0].title, c.title);
        EXPECT_EQ(shell.saveDialogs[0].filters.at(0).pattern, c.firstPattern);
    }
}

TEST_F(ExportTest, AChosenNameGetsTheFormatsExtensionWhenItHasNone) {
    struct Case {
        std::string format;
        std::string answered;
        std::string chosen;
    };
    for (const Case& c : {
             Case{"html", "notes", "notes.html"},
             Case{"html", "notes.HTM", "notes.HTM"},
             Case{"html", "notes.md", "notes.md.html"},
             Case{"pdf", "notes.html", "notes.html.pdf"},
             Case{"pdf", "Notes.PDF", "Notes.PDF"},
         }) {
        SCOPED_TRACE(c.answered);
        shell.dialogAnswer = folder / c.answered;
        const auto chosen = app->ChooseExportPath(folder / "notes.md", c.format);
        ASSERT_TRUE(chosen) << chosen.error().message;
        EXPECT_EQ(chosen->value_or(""), folder / c.chosen);
    }
}

TEST_F(ExportTest, ADocumentWithoutAFileSuggestsUntitled) {
    ASSERT_TRUE(app->ChooseExportPath("", "pdf"));
    ASSERT_EQ(shell.saveDialogs.size(), 1u);
    EXPECT_EQ(shell.saveDialogs[0].startFolder, "");
    EXPECT_EQ(shell.saveDialogs[0].fileName, "Untitled.pdf");
}

TEST_F(ExportTest, AnUnknownFormatIsRefusedBeforeAnyDialog) {
    const auto chosen = app->ChooseExportPath(folder / "notes.docx", "docx");
    ASSERT_FALSE(chosen);
    EXPECT_EQ(chosen.error().message, "there is no export format 'docx'");
    EXPECT_TRUE(shell.saveDialogs.empty());
}

TEST_F(ExportTest, TheFileIsReplacedWholeAndNothingIsLeftBeside) {
    const std::string target = folder / "notes.html";
    writeFile(target, "old export");
    ASSERT_TRUE(app->WriteExportFile(target, "<!DOCTYPE html>\n<p>new</p>\n"));
    EXPECT_EQ(readFile(target), "<!DOCTYPE html>\n<p>new</p>\n");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"notes.html"});
}

TEST_F(ExportTest, AFailedWriteSaysWhyAndWritesNothing) {
    const auto written = app->WriteExportFile(folder / "gone/notes.html", "<p>x</p>");
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().message.find("gone"), std::string::npos) << written.error().message;
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST_F(ExportTest, AnExportNeverReplacesAMarkdownFile) {
    const std::string notes = folder / "notes.md";
    writeFile(notes, "# Notes\n");
    const auto written = app->WriteExportFile(notes, "<p>x</p>");
    ASSERT_FALSE(written);
    EXPECT_EQ(readFile(notes), "# Notes\n");
}

}  // namespace
}  // namespace quillion

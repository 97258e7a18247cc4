// Exports: the save dialog an export opens, and how its file is written.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/export/export_format.hpp"
#include "core/export/paper_size.hpp"

#include "app_test_support.hpp"
#include "fake_shell.hpp"
#include "scratch.hpp"

namespace quillion {
namespace {

using testing::namesIn;
using testing::normal;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

// Runs App against a fake shell that records each request and gives the answer a test has set, so
// no dialog or printer is needed.
class ExportTest : public ::testing::Test {
protected:
    // Hands over the shell before each test body runs; the tests then change its answers through
    // the same object.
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
    for (const Case& c : {Case{"html", "Export as HTML", "*.html;*.htm"}, Case{"pdf", "Export as PDF", "*.pdf"},
                          Case{"docx", "Export as Word", "*.docx"}, Case{"odt", "Export as OpenDocument", "*.odt"},
                          Case{"epub", "Export as EPUB", "*.epub"}}) {
        SCOPED_TRACE(c.format);
        // The fake keeps requests from earlier rounds, and the checks below expect exactly one.
        shell.saveDialogs.clear();
        // An empty answer stands for a dialog the user cancelled: the call succeeds, but the
        // optional inside it is empty.
        shell.dialogAnswer = std::string();
        const auto chosen = app->ChooseExportPath(normal(folder / ("notes." + c.format)), c.format);
        ASSERT_TRUE(chosen) << chosen.error().message;
        EXPECT_FALSE(*chosen);
        ASSERT_EQ(shell.saveDialogs.size(), 1u);
        EXPECT_EQ(shell.saveDialogs[0].startFolder, folder.path());
        EXPECT_EQ(shell.saveDialogs[0].fileName, "notes." + c.format);
        EXPECT_EQ(shell.saveDialogs[0].title, c.title);
        // Only the first filter is fixed here, so further ones may follow it. If there is none,
        // at() throws instead of reading past the end.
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
             // An extension counts whatever its case, and .htm counts for html, so notes.HTM stays
             // as typed. One of another format is kept as part of the name: notes.md becomes
             // notes.md.html.
             Case{"html", "notes", "notes.html"},
             Case{"html", "notes.HTM", "notes.HTM"},
             Case{"html", "notes.md", "notes.md.html"},
             Case{"pdf", "notes.html", "notes.html.pdf"},
             Case{"pdf", "Notes.PDF", "Notes.PDF"},
             Case{"docx", "notes", "notes.docx"},
             Case{"odt", "notes.docx", "notes.docx.odt"},
             Case{"epub", "Notes.EPUB", "Notes.EPUB"},
         }) {
        SCOPED_TRACE(c.answered);
        shell.dialogAnswer = folder / c.answered;
        const auto chosen = app->ChooseExportPath(normal(folder / "notes.md"), c.format);
        ASSERT_TRUE(chosen) << chosen.error().message;
        // A missing choice turns into an empty text here and shows up as a plain mismatch.
        EXPECT_EQ(chosen->value_or(""), folder / c.chosen);
    }
}

TEST_F(ExportTest, ADocumentWithoutAFileSuggestsUntitled) {
    // With no document path there is no folder to suggest, so the start folder is left empty.
    ASSERT_TRUE(app->ChooseExportPath(std::nullopt, "pdf"));
    ASSERT_EQ(shell.saveDialogs.size(), 1u);
    EXPECT_EQ(shell.saveDialogs[0].startFolder, "");
    EXPECT_EQ(shell.saveDialogs[0].fileName, "Untitled.pdf");
}

TEST_F(ExportTest, AnUnknownFormatIsRefusedBeforeAnyDialog) {
    // The format is checked before the shell is asked; the empty list of dialogs below proves the
    // order.
    const auto chosen = app->ChooseExportPath(normal(folder / "notes.rtf"), "rtf");
    ASSERT_FALSE(chosen);
    EXPECT_EQ(chosen.error().message, "there is no export format 'rtf'");
    EXPECT_TRUE(shell.saveDialogs.empty());
}

TEST_F(ExportTest, TheFileIsReplacedWholeAndNothingIsLeftBeside) {
    const std::string target = folder / "notes.html";
    writeFile(target, "old export");
    ASSERT_TRUE(app->WriteExportFile(normal(target), "<!DOCTYPE html>\n<p>new</p>\n"));
    EXPECT_EQ(readFile(target), "<!DOCTYPE html>\n<p>new</p>\n");
    // The exact list matters: a temporary file left over from the write would appear in it.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"notes.html"});
}

TEST_F(ExportTest, AFailedWriteSaysWhyAndWritesNothing) {
    // The folder "gone" is never made, so the write has nowhere to go. It must not be created
    // along the way either, as the empty listing below shows.
    const auto written = app->WriteExportFile(normal(folder / "gone/notes.html"), "<p>x</p>");
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().message.find("gone"), std::string::npos) << written.error().message;
    EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST_F(ExportTest, AnExportNeverReplacesAMarkdownFile) {
    const std::string notes = folder / "notes.md";
    writeFile(notes, "# Notes\n");
    // The name alone has to cause the refusal, since the folder exists and the file could be
    // written.
    const auto written = app->WriteExportFile(normal(notes), "<p>x</p>");
    ASSERT_FALSE(written);
    EXPECT_EQ(readFile(notes), "# Notes\n");
}

TEST_F(ExportTest, APdfIsPrintedAsideThenPutInPlaceWhole) {
    const std::string target = folder / "my notes.pdf";
    writeFile(target, "old PDF");
    // These bytes reach the target by way of the separate file named in pdfPath, which must be
    // gone afterwards.
    shell.pdfAnswer = std::string("%PDF-1.4 new pages");
    ASSERT_TRUE(app->ExportPdf(normal(target), "<p>x</p>"));
    EXPECT_EQ(readFile(target), "%PDF-1.4 new pages");
    ASSERT_EQ(shell.pdfPrints.size(), 1u);
    EXPECT_EQ(shell.pdfPrints[0].html, "<p>x</p>");
    // The export's relative addresses are written for where it goes.
    EXPECT_EQ(shell.pdfPrints[0].baseUri, fileUriOf(target));
    EXPECT_FALSE(std::filesystem::exists(shell.pdfPrints[0].pdfPath));
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"my notes.pdf"});
}

TEST_F(ExportTest, APdfIsPrintedInAFolderOfItsOwnThatOnlyTheUserMayEnter) {
    shell.pdfAnswer = std::string("%PDF-1.4");
    std::filesystem::perms printedIn{};
    // The permissions have to be read while the print runs, because the folder is removed once the
    // export ends.
    shell.whilePrinting = [&](const std::string& pdfPath) {
        printedIn = std::filesystem::status(std::filesystem::path(pdfPath).parent_path()).permissions();
    };
    ASSERT_TRUE(app->ExportPdf(normal(folder / "a.pdf"), "<p>x</p>"));
    // A second export shows that the folder is new each time and not one fixed name. It also
    // overwrites printedIn, so the permissions checked below are those of this print.
    ASSERT_TRUE(app->ExportPdf(normal(folder / "b.pdf"), "<p>x</p>"));
    ASSERT_EQ(shell.pdfPrints.size(), 2u);
    const auto first = std::filesystem::path(shell.pdfPrints[0].pdfPath).parent_path();
    const auto second = std::filesystem::path(shell.pdfPrints[1].pdfPath).parent_path();
    EXPECT_NE(first, second);
    // Compared with a separator at the end of both: Windows names the folder with one.
    EXPECT_EQ((first.parent_path() / "").lexically_normal(),
              (std::filesystem::temp_directory_path() / "").lexically_normal());
#ifndef _WIN32
    // Windows keeps no such bits: a user's temporary folder is that user's own already.
    EXPECT_EQ(printedIn, std::filesystem::perms::owner_all);
#endif
    EXPECT_FALSE(std::filesystem::exists(first));
}

TEST_F(ExportTest, AFailedPrintSaysWhyAndLeavesTheOldFile) {
    const std::string target = folder / "notes.pdf";
    writeFile(target, "old PDF");
    // The shell's error is expected to come back word for word, and the old PDF must stay because
    // the target is touched only after a good print.
    shell.pdfAnswer = tl::unexpected(Error{"print the PDF: the printer went away"});
    const auto exported = app->ExportPdf(normal(target), "<p>x</p>");
    ASSERT_FALSE(exported);
    EXPECT_EQ(exported.error().message, "print the PDF: the printer went away");
    EXPECT_EQ(readFile(target), "old PDF");
    ASSERT_EQ(shell.pdfPrints.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(shell.pdfPrints[0].pdfPath));
}

TEST_F(ExportTest, PrintingAsksTheDialogWithTheDocumentsPlaceAndTellsACancel) {
    const std::string notes = folder / "notes.md";
    // False is a cancel, not a failure: the result holds a value, and that value is false.
    shell.printAnswer = false;
    const auto printed = app->PrintDocument(normal(notes), "<p>x</p>");
    ASSERT_TRUE(printed) << printed.error().message;
    EXPECT_FALSE(*printed);
    ASSERT_EQ(shell.dialogPrints.size(), 1u);
    EXPECT_EQ(shell.dialogPrints[0].html, "<p>x</p>");
    EXPECT_EQ(shell.dialogPrints[0].baseUri, fileUriOf(notes));
    // A document without a file has no place for relative addresses.
    ASSERT_TRUE(app->PrintDocument(std::nullopt, "<p>x</p>"));
    EXPECT_EQ(shell.dialogPrints.at(1).baseUri, "");
}

TEST(FileUri, PathsBecomeFileAddresses) {
    // The blank becomes %20 and the # becomes %23; left as it is, a # would start a fragment and
    // cut the address to "a".
    EXPECT_EQ(fileUriOf("/home/ann/my notes/a#1.pdf"), "file:///home/ann/my%20notes/a%231.pdf");
    // Backslashes turn into slashes and the drive gets a third slash before it, on whatever system
    // the test runs.
    EXPECT_EQ(fileUriOf("C:\\docs\\notes.pdf"), "file:///C:/docs/notes.pdf");
    // Each byte of the UTF-8 text is escaped by itself, so one accented letter gives two escapes,
    // %C3%A9.
    EXPECT_EQ(fileUriOf("/tmp/\xc3\xa9t\xc3\xa9.pdf"), "file:///tmp/%C3%A9t%C3%A9.pdf");
}

TEST(PaperSize, LetterWhereTheLocalesTerritoryUsesIt) {
    struct Case {
        const char* locale;
        PaperSize paper;
    };
    // The territory is what stands between the underscore and a dot, an @ or the end. It has to
    // match whole, or en_USX would pass for US, and it has no fixed place, as the three-letter
    // language in fil_PH shows. Without a territory the answer is A4.
    for (const Case& c : {Case{"en_US.UTF-8", PaperSize::letter}, Case{"fr_CA.UTF-8", PaperSize::letter},
                          Case{"es_MX", PaperSize::letter}, Case{"fil_PH.UTF-8", PaperSize::letter},
                          Case{"en_GB.UTF-8", PaperSize::a4}, Case{"de_DE.UTF-8@euro", PaperSize::a4},
                          Case{"en_USX", PaperSize::a4}, Case{"C.UTF-8", PaperSize::a4},
                          Case{"POSIX", PaperSize::a4}, Case{"", PaperSize::a4}}) {
        EXPECT_EQ(paperSizeOfLocale(c.locale), c.paper) << c.locale;
    }
}

}  // namespace
}  // namespace quillion

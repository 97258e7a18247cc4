// Word, OpenDocument and EPUB exports through pandoc: the real one for what lands in the
// file, a stand-in on the PATH for what pandoc says and how it fails.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "app_test_support.hpp"
#include "scratch.hpp"

namespace quillion {
namespace {

using testing::normal;
using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

// A 1x1 PNG.
constexpr char pictureBytes[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
                                "\0\0\0\x0bIDATx\x9c" "c`\0\x02\0\0\x05\0\x01z^\xab?\0\0\0\0IEND\xae" "B`\x82";
// The length is given because the bytes contain nulls, at the first of which a plain conversion
// would stop. The 1 taken off is the null that closes the literal.
const std::string picture(pictureBytes, sizeof pictureBytes - 1);

// PATH as the test sets it, restored afterwards.
class PathSetTo {
public:
    // The old value is copied before the body changes it, since the pointer from getenv may not
    // outlive setenv. An unset PATH counts as empty.
    explicit PathSetTo(const std::string& path) : before_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", path.c_str(), 1);
    }
    // PATH belongs to the whole process, so it must be put back even when an ASSERT leaves the
    // test early.
    ~PathSetTo() { ::setenv("PATH", before_.c_str(), 1); }

private:
    std::string before_;
};

class PandocExportTest : public ::testing::Test {
protected:
    // A PATH whose pandoc is one that keeps its arguments and input beside itself, writes
    // "made by pandoc" to its --output and then runs body.
    std::string fakePandoc(const std::string& body) {
        // Replaces the script of an earlier call, so a test has one fake pandoc at a time.
        const std::string bin = tools / "pandoc";
        writeFile(bin,
                  "#!/bin/sh\n"
                  "here=$(dirname \"$0\")\n"
                  "printf '%s\\n' \"$@\" > \"$here/arguments\"\n"
                  "cat > \"$here/input\"\n"
                  "for a in \"$@\"; do case $a in --output=*) printf 'made by pandoc' > \"${a#--output=}\";; esac; done\n" +
                      body + "\n");
        ::chmod(bin.c_str(), 0700);
        // The tools folder comes first so that the fake is found before an installed pandoc; the
        // system folders follow because the script itself needs dirname and cat. Nothing is
        // changed until the result is given to PathSetTo.
        return tools.path() + ":/usr/bin:/bin";
    }

    std::unique_ptr<App> app = testing::makeApp();
    ScratchFolder folder;
    // Kept apart from folder, so the script and its records never lie among the documents and
    // exports.
    ScratchFolder tools;
};

TEST_F(PandocExportTest, TheRealPandocWritesTheDocumentsHeadingTableAndPictureAndSaysWhatItMissed) {
    // Only dot.png is written. The text also names gone.png, so exactly one warning is due, and it
    // has to name that picture.
    writeFile(folder / "dot.png", picture);
    const std::string markdown =
        "# Quarterly plan\n\n| Fruit | Count |\n|---|---|\n| Pears | 12 |\n\n![a dot](dot.png) ![lost](gone.png)\n";
    struct Case {
        std::string format;
        std::string entry;  // a name the archive holds only when the picture went in
    };
    for (const Case& c : {Case{"docx", "word/media/"}, Case{"odt", "Pictures/"}, Case{"epub", "media/"}}) {
        SCOPED_TRACE(c.format);
        const std::string exported = folder / ("notes." + c.format);
        // PATH is left alone here, so this test needs a pandoc installed on the machine.
        const auto warnings = app->ExportWithPandoc(normal(exported), c.format, markdown, normal(folder / "notes.md"));
        ASSERT_TRUE(warnings) << warnings.error().message;
        ASSERT_EQ(warnings->size(), 1u) << ::testing::PrintToString(*warnings);
        EXPECT_NE(warnings->at(0).find("gone.png"), std::string::npos) << warnings->at(0);
        // The tag pandoc puts before a warning must be taken off before the user sees the text.
        EXPECT_EQ(warnings->at(0).find("[WARNING]"), std::string::npos) << warnings->at(0);
        const std::string file = readFile(exported);
        EXPECT_TRUE(file.starts_with("PK")) << "not a zip archive";
        // A zip archive compresses its entries but stores their names as they are, so a plain
        // search of the bytes finds them.
        EXPECT_NE(file.find(c.entry), std::string::npos);
    }
}

TEST_F(PandocExportTest, PandocReadsTheTextOnItsInputWithTheDocumentsFolderForPictures) {
    const PathSetTo path(fakePandoc("echo '[WARNING] Could not fetch resource gone.png: replacing image' >&2"));
    struct Case {
        std::string format;
        std::string to;
    };
    for (const Case& c : {Case{"docx", "--to=docx"}, Case{"odt", "--to=odt"}, Case{"epub", "--to=epub"}}) {
        SCOPED_TRACE(c.format);
        // The export goes one folder below the document. Otherwise the resource path could not
        // show which of the two folders was used.
        const std::string exported = folder / ("out/notes." + c.format);
        std::filesystem::create_directories(folder / "out");
        const auto warnings =
            app->ExportWithPandoc(normal(exported), c.format, "# Plan\n\nBody.\n", normal(folder / "notes.md"));
        ASSERT_TRUE(warnings) << warnings.error().message;
        EXPECT_EQ(*warnings, std::vector<std::string>{"Could not fetch resource gone.png: replacing image"});
        EXPECT_EQ(readFile(exported), "made by pandoc");
        EXPECT_EQ(readFile(tools / "input"), "# Plan\n\nBody.\n");
        const std::string arguments = readFile(tools / "arguments");
        // The script writes one argument to a line, so the line break at the end makes sure the
        // whole argument matches and not just its beginning.
        EXPECT_NE(arguments.find("--from=gfm-emoji\n"), std::string::npos) << arguments;
        EXPECT_NE(arguments.find(c.to + "\n"), std::string::npos) << arguments;
        EXPECT_NE(arguments.find("--resource-path=" + folder.path() + "\n"), std::string::npos) << arguments;
        // Only EPUB gets a title argument, made from the file name without its extension.
        const bool titled = arguments.find("--metadata=title=notes\n") != std::string::npos;
        EXPECT_EQ(titled, c.format == "epub") << arguments;
        // Written aside first: never straight onto the chosen file.
        EXPECT_EQ(arguments.find("--output=" + exported), std::string::npos) << arguments;
    }
}

TEST_F(PandocExportTest, APandocThatSaysMuchBeforeItReadsGetsTheWholeText) {
    // Neither pipe drains by itself: the error pipe fills long before the text is handed over.
    const std::string bin = tools / "pandoc";
    // Writes 300,000 letters and a line break to the error pipe before wc reads any input, then
    // puts the number of bytes it read into the output file.
    writeFile(bin, "#!/bin/sh\nhead -c 300000 /dev/zero | tr '\\0' x >&2\necho >&2\n"
                   "for a in \"$@\"; do case $a in --output=*) wc -c > \"${a#--output=}\";; esac; done\n");
    ::chmod(bin.c_str(), 0700);
    const PathSetTo path(tools.path() + ":/usr/bin:/bin");
    // Two million bytes are more than a pipe holds by default. A caller that wrote them all before
    // reading the errors would wait for pandoc while pandoc waited for it.
    const std::string markdown(2'000'000, 'm');
    const auto warnings = app->ExportWithPandoc(normal(folder / "notes.docx"), "docx", markdown, std::nullopt);
    ASSERT_TRUE(warnings) << warnings.error().message;
    ASSERT_EQ(warnings->size(), 1u);
    // The long line has to arrive as one warning, neither cut nor split at the size of a read.
    EXPECT_EQ(warnings->at(0), std::string(300'000, 'x'));
    EXPECT_EQ(readFile(folder / "notes.docx"), "2000000\n");
}

TEST_F(PandocExportTest, ADocumentWithoutAFileHasItsPicturesLookedForBesideTheExport) {
    const PathSetTo path(fakePandoc(""));
    const auto warnings = app->ExportWithPandoc(normal(folder / "notes.docx"), "docx", "text", std::nullopt);
    ASSERT_TRUE(warnings) << warnings.error().message;
    // With no document path, the folder of notes.docx takes the place of the document's folder.
    EXPECT_NE(readFile(tools / "arguments").find("--resource-path=" + folder.path() + "\n"), std::string::npos);
}

TEST_F(PandocExportTest, AFailedConversionSaysWhyAndLeavesTheOldFile) {
    // The body runs after the script has written its output, so a finished file exists when it
    // exits with 83. The exit status must decide, and that file must not replace the old export.
    const PathSetTo path(fakePandoc("echo 'pandoc: out of memory' >&2; exit 83"));
    const std::string exported = folder / "notes.docx";
    writeFile(exported, "the last export");
    const auto warnings = app->ExportWithPandoc(normal(exported), "docx", "# Plan\n", std::nullopt);
    ASSERT_FALSE(warnings);
    EXPECT_EQ(warnings.error().message, "Word export failed: pandoc: out of memory");
    EXPECT_EQ(readFile(exported), "the last export");
}

TEST_F(PandocExportTest, AMissingPandocNamesThePackageToInstall) {
    // The tools folder is empty in this test, and the system folders are left out because a real
    // pandoc may be installed there.
    const PathSetTo path(tools.path());
    struct Case {
        std::string format;
        std::string message;
    };
    for (const Case& c : {Case{"docx", "Word export needs pandoc: install the pandoc package"},
                          Case{"odt", "OpenDocument export needs pandoc: install the pandoc package"},
                          Case{"epub", "EPUB export needs pandoc: install the pandoc package"}}) {
        SCOPED_TRACE(c.format);
        const std::string exported = folder / ("notes." + c.format);
        const auto warnings = app->ExportWithPandoc(normal(exported), c.format, "# Plan\n", std::nullopt);
        ASSERT_FALSE(warnings);
        EXPECT_EQ(warnings.error().message, c.message);
        EXPECT_FALSE(std::filesystem::exists(exported));
    }
}

TEST_F(PandocExportTest, OnlyItsOwnFormatsAndNeverOverAMarkdownFile) {
    // This pandoc would succeed, so a refusal below can only come from App's own checks.
    const PathSetTo path(fakePandoc(""));
    EXPECT_FALSE(app->ExportWithPandoc(normal(folder / "notes.html"), "html", "# Plan\n", std::nullopt));
    const std::string markdown = folder / "notes.md";
    writeFile(markdown, "# Plan\n");
    // The format is a valid one here; it is the .md name of the target that must be refused.
    const auto over = app->ExportWithPandoc(normal(markdown), "docx", "# Other\n", std::nullopt);
    ASSERT_FALSE(over);
    EXPECT_EQ(readFile(markdown), "# Plan\n");
}

}  // namespace
}  // namespace quillion
#endif

// The document service: opening, the start-up document, dialogs, second launches, window.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "app_test_support.hpp"
#include "fake_shell.hpp"
#include "scratch.hpp"

namespace quillion {
namespace {

using testing::FakeShell;
using testing::makeApp;
using testing::normal;
using testing::ScratchFolder;
using testing::setModifiedAt;
using testing::writeFile;

const std::string notMarkdown = "please choose a Markdown file (.md, .markdown, .mdown, .mkd)";

class AppTest : public ::testing::Test {
protected:
    // On Windows the run itself is in UTC (the test's environment when wine starts).
    void SetUp() override {
        testing::setTimeZone("UTC0");
        ASSERT_NE(app, nullptr);
    }
    void TearDown() override { testing::setTimeZone(nullptr); }
    std::unique_ptr<App> app = makeApp();
    FakeShell shell;
    ScratchFolder folder;
};

TEST(AppNew, FailsWithoutAnInterfaceFolder) {
    const auto app = App::New(EmbeddedTree({}), {"a.md"});
    ASSERT_FALSE(app);
    EXPECT_EQ(app.error().message, "embedded UI assets not found");
}

TEST(AppNew, AssetsAreTheInterfaceFolder) {
    const auto app = makeApp();
    ASSERT_NE(app->Assets().find("index.html"), nullptr);
    EXPECT_EQ(app->Assets().find("index.html")->path, "ui/dist/index.html");
}

TEST_F(AppTest, NewDocumentIsUntitledAndTouchesNoFile) {
    const Document document = app->NewDocument();
    EXPECT_EQ(document.path, "");
    EXPECT_EQ(document.name, "Untitled.md");
    EXPECT_EQ(document.content, "# Untitled\n\nStart writing Markdown here.\n");
    EXPECT_EQ(document.content.size(), 41u);
    EXPECT_EQ(document.modifiedAt, "");
    EXPECT_EQ(document.size, 0);
}

TEST_F(AppTest, OpenReadsTheBytesExactlyWithSizeAndWholeSecondTime) {
    const std::string bytes = "\xEF\xBB\xBF# T\r\nline\xE9\r\n";
    writeFile(folder / "notes.md", bytes);
    ASSERT_TRUE(setModifiedAt(folder / "notes.md", 1769932987, 999'000'000));

    const auto document = app->OpenMarkdownPath(normal(" \"" + (folder / "sub/../notes.md") + "\" "));
    ASSERT_TRUE(document) << document.error().message;
    EXPECT_EQ(document->path, folder / "notes.md");
    EXPECT_EQ(document->name, "notes.md");
    EXPECT_EQ(document->content, bytes);
    EXPECT_EQ(document->size, static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(document->modifiedAt, "2026-02-01T08:03:07Z");
}

TEST_F(AppTest, OpenResolvesARelativePathAgainstTheWorkingDirectory) {
    writeFile(folder / "rel.md", "x");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(toFilesystemPath(folder.path()));
    const auto document = app->OpenMarkdownPath(normal("rel.md"));
    std::filesystem::current_path(previous);
    ASSERT_TRUE(document) << document.error().message;
    EXPECT_EQ(document->content, "x");
}

TEST_F(AppTest, OpenRefusalsInTheirOrder) {
    std::filesystem::create_directory(toFilesystemPath(folder / "archive.md"));
    writeFile(folder / "real.txt", "text");
    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {folder / "missing.txt", notMarkdown},
        {folder / "real.txt", notMarkdown},
        {folder / "my.md", "open " + (folder / "my.md") + ": " + testing::noSuchFileText()},
        {folder / "archive.md", "folders cannot be opened as Markdown documents"},
        {folder / "real.txt/x.md",
         "open " + (folder / "real.txt/x.md") + ": " + testing::pathThroughAFileText()},
    };
    for (const Case& c : cases) {
        const auto document = app->OpenMarkdownPath(normal(c.path));
        ASSERT_FALSE(document) << c.path;
        EXPECT_EQ(document.error().message, c.error);
    }
}

TEST_F(AppTest, OpenRefusesAFileOverTheLimitBeforeReadingIt) {
    const std::string path = folder / "huge.md";
    writeFile(path, "");
    std::filesystem::resize_file(toFilesystemPath(path), maxDocumentBytes + 1);  // sparse: nothing to read
    const auto refused = app->OpenMarkdownPath(normal(path));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message,
              "this file is too large to open (Quillion opens files up to 64 MB)");

    std::filesystem::resize_file(toFilesystemPath(path), maxDocumentBytes);
    const auto opened = app->OpenMarkdownPath(normal(path));
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(opened->size, maxDocumentBytes);
    EXPECT_EQ(opened->content.size(), static_cast<std::size_t>(maxDocumentBytes));
}

TEST_F(AppTest, OpenRefusesWhatIsNotARegularFileBeforeReadingIt) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs, sockets and /dev/zero are POSIX; file_store_win_test refuses a device";
#else
    ASSERT_EQ(::mkfifo((folder / "x.md").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", folder / "zero.md");  // reading never ends
    ASSERT_TRUE(testing::makeSocketFile(folder / "socket.md"));
    for (const char* name : {"x.md", "zero.md", "socket.md"}) {
        const std::string path = folder / name;
        auto opening = std::async(std::launch::async, [&] { return app->OpenMarkdownPath(normal(path)); });
        if (opening.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            // A writer lets the blocked open of the FIFO go, so the test ends.
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            ADD_FAILURE() << "opening " << name << " blocked";
            continue;
        }
        const auto refused = opening.get();
        ASSERT_FALSE(refused) << name;
        EXPECT_EQ(refused.error().message, "open " + path + ": not a regular file");
    }
#endif
}

TEST_F(AppTest, TheRecordSaysLossyOnlyWhenBytesOfTheFileWereReplaced) {
    struct Case {
        std::string why;
        std::string bytes;
        bool lossy;
    };
    const Case cases[] = {
        {"valid UTF-8", "# Caf\xC3\xA9 menu\n", false},
        {"valid UTF-8 that quotes U+FFFD itself", "The character \xEF\xBF\xBD itself\n", false},
        {"bytes that are not UTF-8", "# Caf\xE9 menu\n", true},
        {"both", "\xEF\xBF\xBD quoted, \xE9 not UTF-8\n", true},
    };
    for (const Case& c : cases) {
        writeFile(folder / "f.md", c.bytes);
        const auto document = app->OpenMarkdownPath(normal(folder / "f.md"));
        ASSERT_TRUE(document) << document.error().message;
        const auto json = toJson(*document);
        std::vector<std::string> keys;
        for (const auto& [key, value] : json.items()) keys.push_back(key);
        std::vector<std::string> expected = {"path", "name", "content", "modifiedAt", "size",
                                             "version"};
        if (c.lossy) expected.push_back("lossy");
        EXPECT_EQ(keys, expected) << c.why;
        if (c.lossy) {
            EXPECT_EQ(json["lossy"], true) << c.why;
        }
    }
}

TEST(StartupDocument, HandedOutOnceAndNeverAgain) {
    const ScratchFolder folder;
    writeFile(folder / "start.md", "# Start");
    const auto app = makeApp({"-v", "\"" + (folder / "start.md") + "\"", folder / "other.md"});
    const auto first = app->GetStartupDocument();
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->content, "# Start");
    const auto second = app->GetStartupDocument();
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second);
}

TEST(StartupDocument, AFailedFirstCallStillUsesItUp) {
    const ScratchFolder folder;
    const auto app = makeApp({folder / "gone.md"});
    const auto first = app->GetStartupDocument();
    ASSERT_FALSE(first);
    EXPECT_EQ(first.error().message, "open " + (folder / "gone.md") + ": " + testing::noSuchFileText());
    const auto second = app->GetStartupDocument();
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second);
}

TEST(StartupDocument, NoneWithoutAMarkdownArgument) {
    const auto app = makeApp({"readme.txt", "-x.md"});
    for (int call = 0; call < 2; ++call) {
        const auto document = app->GetStartupDocument();
        ASSERT_TRUE(document);
        EXPECT_FALSE(*document);
    }
}

TEST(StartupDocument, ConcurrentCallersGetItOnceBetweenThem) {
    const ScratchFolder folder;
    writeFile(folder / "start.md", "x");
    const auto app = makeApp({folder / "start.md"});
    std::atomic<int> received = 0;
    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i) {
        callers.emplace_back([&] {
            const auto document = app->GetStartupDocument();
            if (document && *document) ++received;
        });
    }
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(received, 1);
}

TEST_F(AppTest, DialogsNeedTheShell) {
    const auto opened = app->OpenMarkdownDialog();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message, "application is not ready");
    const auto saved = app->SaveMarkdownAs(normal("a.md"), "x");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, "application is not ready");
    EXPECT_TRUE(app->NewDocument().path.empty());
    EXPECT_TRUE(app->GetStartupDocument());
}

TEST_F(AppTest, OpenDialogShowsTitleAndFiltersAndOpensTheChoice) {
    app->Startup(&shell);
    writeFile(folder / "picked.md", "# Picked");
    shell.dialogAnswer = folder / "picked.md";
    const auto opened = app->OpenMarkdownDialog();
    ASSERT_TRUE(opened && *opened);
    EXPECT_EQ((*opened)->content, "# Picked");
    ASSERT_EQ(shell.openDialogTitles, std::vector<std::string>{"Open Markdown File"});
    ASSERT_EQ(shell.openDialogFilters[0].size(), 2u);
    EXPECT_EQ(shell.openDialogFilters[0][0].pattern, "*.md;*.markdown;*.mdown;*.mkd");
    EXPECT_EQ(shell.openDialogFilters[0][1].pattern, "*.*");
}

TEST_F(AppTest, OpenDialogCancelGivesNothingAndErrorsPassThrough) {
    app->Startup(&shell);
    for (const std::string cancelled : {"", "  \t"}) {
        shell.dialogAnswer = cancelled;
        const auto opened = app->OpenMarkdownDialog();
        ASSERT_TRUE(opened);
        EXPECT_FALSE(*opened);
    }
    writeFile(folder / "a.txt", "x");
    shell.dialogAnswer = folder / "a.txt";
    EXPECT_EQ(app->OpenMarkdownDialog().error().message, notMarkdown);
    shell.dialogAnswer = tl::unexpected(Error{"the dialog broke"});
    EXPECT_EQ(app->OpenMarkdownDialog().error().message, "the dialog broke");
}

TEST_F(AppTest, SaveAsProposesTheSuggestionsFolderAndName) {
    app->Startup(&shell);
    shell.dialogAnswer = std::string();
    ASSERT_TRUE(app->SaveMarkdownAs(normal(folder / "drafts/../plan.md"), "x"));
    ASSERT_EQ(shell.saveDialogs.size(), 1u);
    EXPECT_EQ(shell.saveDialogs[0].startFolder, folder.path());
    EXPECT_EQ(shell.saveDialogs[0].fileName, "plan.md");
    EXPECT_EQ(shell.saveDialogs[0].title, "Save Markdown File");
    EXPECT_EQ(shell.saveDialogs[0].filters.size(), 2u);
}

// Blank and unusable suggestions become none in the dispatcher (its tests).
TEST_F(AppTest, SaveAsProposesUntitledWithoutFolderWithoutASuggestion) {
    app->Startup(&shell);
    const auto saved = app->SaveMarkdownAs(std::nullopt, "x");
    ASSERT_TRUE(saved);
    EXPECT_FALSE(*saved);
    ASSERT_EQ(shell.saveDialogs.size(), 1u);
    EXPECT_EQ(shell.saveDialogs[0].startFolder, "");
    EXPECT_EQ(shell.saveDialogs[0].fileName, "Untitled.md");
}

TEST_F(AppTest, SaveAsIntoADeletedFolderFailsWithoutADialog) {
    app->Startup(&shell);
    const auto saved = app->SaveMarkdownAs(normal(folder / "gone/a.md"), "x");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message, "default directory '" + (folder / "gone") + "' does not exist");
    EXPECT_TRUE(shell.saveDialogs.empty());
}

TEST(CheckDefaultDirectory, NoFolderOrAnExistingOnePasses) {
    const ScratchFolder folder;
    writeFile(folder / "file.md", "x");
    EXPECT_TRUE(checkDefaultDirectory(""));
    EXPECT_TRUE(checkDefaultDirectory(folder.path()));
    for (const std::string& bad : {folder / "missing", folder / "file.md"}) {
        const auto checked = checkDefaultDirectory(bad);
        ASSERT_FALSE(checked) << bad;
        EXPECT_EQ(checked.error().message, "default directory '" + bad + "' does not exist");
    }
}

TEST_F(AppTest, SaveAsSavesTheChoiceWithTheExtensionAdded) {
    app->Startup(&shell);
    shell.dialogAnswer = folder / "typed";
    const auto saved = app->SaveMarkdownAs(std::nullopt, "# Typed");
    ASSERT_TRUE(saved && *saved) << (saved ? "" : saved.error().message);
    EXPECT_EQ((*saved)->path, folder / "typed.md");
    EXPECT_EQ(testing::readFile(folder / "typed.md"), "# Typed");
}

TEST_F(AppTest, SecondLaunchOpensTheFirstMarkdownFileThenRaisesTheWindow) {
    app->Startup(&shell);
    writeFile(folder / "one.md", "# One");
    writeFile(folder / "two.md", "# Two");
    app->OpenFromArgs({"-x", folder / "one.md", folder / "two.md"});
    ASSERT_EQ(shell.events.size(), 1u);
    EXPECT_EQ(shell.events[0].name, "document:opened");
    EXPECT_EQ(shell.events[0].payload, toJson(*app->OpenMarkdownPath(normal(folder / "one.md"))));
    EXPECT_EQ(shell.windowCalls, (std::vector<std::string>{"show", "restore"}));
}

TEST_F(AppTest, SecondLaunchReportsAFailureAsAnEvent) {
    app->Startup(&shell);
    app->OpenFromArgs({folder / "missing.md"});
    ASSERT_EQ(shell.events.size(), 1u);
    EXPECT_EQ(shell.events[0].name, "document:error");
    EXPECT_EQ(shell.events[0].payload,
              "open " + (folder / "missing.md") + ": " + testing::noSuchFileText());
    EXPECT_EQ(shell.windowCalls, (std::vector<std::string>{"show", "restore"}));
}

TEST_F(AppTest, SecondLaunchWithoutAFileOnlyRaisesTheWindow) {
    app->Startup(&shell);
    app->OpenFromArgs({});
    EXPECT_TRUE(shell.events.empty());
    EXPECT_EQ(shell.windowCalls, (std::vector<std::string>{"show", "restore"}));
}

TEST_F(AppTest, SecondLaunchWithAFileThatIsNotMarkdownSaysSoAndRaisesTheWindow) {
    app->Startup(&shell);
    app->OpenFromArgs({"readme.txt", "notes.txt"});
    ASSERT_EQ(shell.events.size(), 1u);
    EXPECT_EQ(shell.events[0].name, "document:error");
    EXPECT_EQ(shell.events[0].payload,
              "readme.txt is not a Markdown file: Quillion opens files ending in .md, .markdown, .mdown or .mkd");
    EXPECT_EQ(shell.windowCalls, (std::vector<std::string>{"show", "restore"}));
}

TEST_F(AppTest, SecondLaunchResolvesRelativePathsInItsOwnWorkingDirectory) {
    app->Startup(&shell);
    std::filesystem::create_directory(toFilesystemPath(folder / "there"));
    writeFile(folder / "there/notes.md", "# There");
    app->OpenFromArgs({"notes.md"}, folder / "there");
    ASSERT_EQ(shell.events.size(), 1u);
    EXPECT_EQ(shell.events[0].name, "document:opened");
    EXPECT_EQ(shell.events[0].payload["path"], folder / "there/notes.md");
}

TEST_F(AppTest, BeforeStartupNothingIsEmittedOrRaised) {
    writeFile(folder / "early.md", "x");
    app->OpenFromArgs({folder / "early.md"});
    app->ShowWindow();
    app->Quit();
    app->Startup(&shell);
    EXPECT_TRUE(shell.events.empty());
    EXPECT_TRUE(shell.windowCalls.empty());
}

TEST_F(AppTest, ShowWindowShowsThenRestoresAndQuitQuits) {
    app->Startup(&shell);
    app->ShowWindow();
    app->Quit();
    EXPECT_EQ(shell.windowCalls, (std::vector<std::string>{"show", "restore", "quit"}));
}

}  // namespace
}  // namespace quillion

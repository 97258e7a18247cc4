/*
 * Drives Dispatcher::call with a method name and a JSON list of arguments, and checks the Answer:
 * ok with a value, or not ok with an error sentence. A call has to pass the method name, then the
 * number and types of its arguments, then the normalising of its path, before the App acts on it,
 * and each stage refuses in its own words. Tests that need dialogs, printing, watching or opening
 * first give a FakeShell to App::Startup, and what the shell recorded shows which calls got
 * through.
 */
#include "bridge/dispatcher.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "../core/app_test_support.hpp"
#include "../core/data_home.hpp"
#include "../core/fake_shell.hpp"
#include "../core/scratch.hpp"
#include "bridge/scripts.hpp"

namespace quillion::bridge {
namespace {

using nlohmann::json;

// Startup is not called here, so a test that wants a shell has to pass one in itself. Without it,
// OpenMarkdownDialog answers "application is not ready", which one test relies on.
class DispatcherTest : public ::testing::Test {
protected:
    std::unique_ptr<App> app = testing::makeApp();
    // Holds on to the App made above, so it must stay declared after it: members are built in
    // order of declaration and destroyed in reverse.
    Dispatcher dispatcher{*app};
    testing::ScratchFolder folder;
};

// The vectors are compared element by element, so the order of the names is fixed as well as the
// set. A newly bound method has to be added here at its place in that order.
TEST(BoundMethods, EveryPublicMethodButTheHooks) {
    EXPECT_EQ(boundMethodNames(),
              (std::vector<std::string>{"GetStartupDocument", "NewDocument", "OpenMarkdownDialog",
                                        "OpenMarkdownPath", "SaveMarkdown", "SaveMarkdownAs",
                                        "SaveMarkdownBeside", "SaveMarkdownRecovered",
                                        "TakeStartupNotices", "WatchMarkdownPath",
                                        "ExamineMarkdownPath", "ChooseExportPath",
                                        "WriteExportFile", "ExportPdf", "ExportWithPandoc",
                                        "PrintDocument", "OpenLinkedFile", "Quit"}));
}

// Uses TEST and its own App, because the DataHome has to be in place before the App is made and
// the fixture would have made one already. The suite needs a name of its own, since GoogleTest
// does not allow TEST and TEST_F in one suite.
TEST(DispatcherRecovery, KeepsEditsAndHandsTheNextStartItsNoticesAsTexts) {
    testing::ScratchFolder data;
    const testing::DataHome home(data.path());
    auto app = testing::makeApp();
    const Dispatcher dispatcher(*app);
    const Answer kept = dispatcher.call("SaveMarkdownRecovered", json::array({"notes.md", "words"}));
    ASSERT_TRUE(kept.ok) << kept.error;
    ASSERT_TRUE(kept.value.is_string());
    EXPECT_EQ(testing::readFile(kept.value.get<std::string>()), "words");

    // Saving to the recovered folder leaves no notice by itself, so the list is still empty here.
    // The notice found further down comes from KeepNoticeForNextStart alone.
    EXPECT_EQ(dispatcher.call("TakeStartupNotices", json::array()).value, json::array());
    ASSERT_TRUE(app->KeepNoticeForNextStart("Kept your edits in " + kept.value.get<std::string>()));
    EXPECT_EQ(dispatcher.call("TakeStartupNotices", json::array()).value,
              json::array({"Kept your edits in " + kept.value.get<std::string>()}));
}

// The third argument of SaveMarkdown, the version, is optional, which is why its error says "2 or
// 3" and both one and four arguments are refused. Methods with a fixed count name a single number.
TEST_F(DispatcherTest, WrongArgumentCountNamesTheMethodAndBothNumbers) {
    struct Case {
        std::string method;
        json args;
        std::string error;
    };
    const Case cases[] = {
        {"SaveMarkdown", json::array({"a.md"}),
         "error parsing arguments: received 1 arguments to method 'app.App.SaveMarkdown', expected 2 or 3"},
        {"SaveMarkdown", json::array({"a.md", "x", "1-2-3-4-5", "more"}),
         "error parsing arguments: received 4 arguments to method 'app.App.SaveMarkdown', expected 2 or 3"},
        {"NewDocument", json::array({1}),
         "error parsing arguments: received 1 arguments to method 'app.App.NewDocument', expected 0"},
        {"OpenMarkdownPath", json::array(),
         "error parsing arguments: received 0 arguments to method 'app.App.OpenMarkdownPath', expected 1"},
        {"SaveMarkdownAs", json::array({"a", "b", "c"}),
         "error parsing arguments: received 3 arguments to method 'app.App.SaveMarkdownAs', expected 2"},
    };
    for (const Case& c : cases) {
        const Answer answer = dispatcher.call(c.method, c.args);
        EXPECT_FALSE(answer.ok) << c.method;
        EXPECT_EQ(answer.error, c.error);
    }
}

// Arguments are numbered from 1 in the messages, and the type is named as JSON names it. The
// arguments as a whole must be a list, even for a method that takes none: an empty object is
// refused for NewDocument.
TEST_F(DispatcherTest, ArgumentsOfTheWrongTypeAreRejectedBeforeTheCall) {
    struct Case {
        std::string method;
        json args;
        std::string error;
    };
    const Case cases[] = {
        {"OpenMarkdownPath", json::array({42}),
         "error parsing arguments: argument 1 of app.App.OpenMarkdownPath must be a string, not number"},
        {"SaveMarkdown", json::array({"a.md", json::object()}),
         "error parsing arguments: argument 2 of app.App.SaveMarkdown must be a string, not object"},
        // The types first: a path that cannot be normalised is a later refusal.
        {"WriteExportFile", json::array({"", true}),
         "error parsing arguments: argument 2 of app.App.WriteExportFile must be a string, not boolean"},
        {"NewDocument", json::object(),
         "error parsing arguments: the arguments to method 'app.App.NewDocument' must be a list"},
    };
    for (const Case& c : cases) {
        const Answer answer = dispatcher.call(c.method, c.args);
        EXPECT_FALSE(answer.ok) << c.method;
        EXPECT_EQ(answer.error, c.error);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "a.md"));
}

// Startup is a method of the App, but it is not among the bound names, so a call to it gets an
// error like one to a name that does not exist.
TEST_F(DispatcherTest, AnUnknownMethodIsRejectedNotLeftPending) {
    const Answer answer = dispatcher.call("Startup", json::array());
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, "there is no method 'app.App.Startup'");
}

// A null passes the type check as "", so the refusal is the one for a missing path and not "must
// be a string, not null".
TEST_F(DispatcherTest, NullArgumentsAreEmptyTexts) {
    const Answer answer = dispatcher.call("OpenMarkdownPath", json::array({nullptr}));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.error, "no file path was provided");
}

// A path the page sends is normalised before the App sees it; one that cannot be is refused
// in normalizePath's words, whichever call it came with, and nothing is written.
TEST_F(DispatcherTest, PathsThatDoNotNormaliseAreRefusedBeforeTheCall) {
    testing::FakeShell shell;
    app->Startup(&shell);
    // The length is given because a string built from a bare literal would end at the first NUL,
    // leaving the harmless path /tmp/a.
    const std::string withNul("/tmp/a\0.md", 11);
    const std::string noPath = "no file path was provided";
    const std::string nul = "a file path cannot contain a NUL character";
    struct Case {
        std::string method;
        json args;
        std::string error;
    };
    // A path of blanks around a pair of quotes counts as empty, as null and "" do. The cases mix
    // methods that read, write, print, watch and open, since each must refuse before it acts.
    const Case cases[] = {
        {"OpenMarkdownPath", json::array({"  \"\" "}), noPath},
        {"ExamineMarkdownPath", json::array({""}), noPath},
        {"SaveMarkdown", json::array({" ", "x", "1-2-3-4-5"}), noPath},
        {"SaveMarkdownBeside", json::array({withNul, "x"}), nul},
        {"WriteExportFile", json::array({nullptr, "x"}), noPath},
        {"ExportPdf", json::array({withNul, "<p>"}), nul},
        {"WatchMarkdownPath", json::array({withNul}), nul},
        {"PrintDocument", json::array({withNul, "<p>"}), nul},
        {"OpenLinkedFile", json::array({withNul}), nul},
    };
    for (const Case& c : cases) {
        const Answer answer = dispatcher.call(c.method, c.args);
        EXPECT_FALSE(answer.ok) << c.method;
        EXPECT_EQ(answer.error, c.error) << c.method;
    }
    // The error text alone would not show that the App was kept out. The empty records of the
    // shell do: nothing was printed or opened.
    EXPECT_TRUE(shell.pdfPrints.empty());
    EXPECT_TRUE(shell.dialogPrints.empty());
    EXPECT_TRUE(shell.openedWithDefaultProgram.empty());
}

// Where a call takes "" for no file, "" reaches the App as none, not as a refusal; a
// suggestion that names no usable path only leaves the dialog at its default place.
TEST_F(DispatcherTest, AnEmptyPathIsNoneWhereTheCallAllowsNone) {
    testing::FakeShell shell;
    app->Startup(&shell);
    const std::string withNul("/tmp/a\0.md", 11);
    testing::writeFile(folder / "w.md", "x");
    // Something has to be watched first. Otherwise the empty name expected after the blank path
    // would prove nothing, as it could have been empty all along.
    ASSERT_TRUE(dispatcher.call("WatchMarkdownPath", json::array({folder / "w.md"})).ok);
    EXPECT_EQ(shell.watcher.watched(), folder / "w.md");
    const Answer unwatched = dispatcher.call("WatchMarkdownPath", json::array({" "}));
    EXPECT_TRUE(unwatched.ok) << unwatched.error;
    EXPECT_EQ(shell.watcher.watched(), "");

    const Answer printed = dispatcher.call("PrintDocument", json::array({"", "<p>"}));
    EXPECT_TRUE(printed.ok) << printed.error;
    ASSERT_EQ(shell.dialogPrints.size(), 1u);
    EXPECT_EQ(shell.dialogPrints[0].baseUri, "");

    // The blank path is passed on here, so the answer is the App's own sentence about links and
    // not the "no file path was provided" of the normalising step.
    const Answer link = dispatcher.call("OpenLinkedFile", json::array({"  "}));
    EXPECT_FALSE(link.ok);
    EXPECT_EQ(link.error, "the link names no file");

    for (const json& suggestion :
         {json(""), json(nullptr), json("   "), json("\"\"\""), json(" \"\" "), json(withNul)}) {
        // Emptied in each round so that index 0 is the dialog of SaveMarkdownAs and index 1 that
        // of ChooseExportPath for this suggestion.
        shell.saveDialogs.clear();
        const Answer saved = dispatcher.call("SaveMarkdownAs", json::array({suggestion, "x"}));
        const Answer chosen = dispatcher.call("ChooseExportPath", json::array({suggestion, "html"}));
        // The fake dialog picks no file, so both calls succeed with null. Even the suggestion with
        // a NUL, refused as a path elsewhere, must not turn into an error here.
        EXPECT_TRUE(saved.ok && saved.value.is_null()) << suggestion << ": " << saved.error;
        EXPECT_TRUE(chosen.ok && chosen.value.is_null()) << suggestion << ": " << chosen.error;
        ASSERT_EQ(shell.saveDialogs.size(), 2u) << suggestion;
        EXPECT_EQ(shell.saveDialogs[0].startFolder, "") << suggestion;
        EXPECT_EQ(shell.saveDialogs[0].fileName, "Untitled.md") << suggestion;
        EXPECT_EQ(shell.saveDialogs[1].startFolder, "") << suggestion;
        EXPECT_EQ(shell.saveDialogs[1].fileName, "Untitled.html") << suggestion;
    }
}

TEST_F(DispatcherTest, ARelativePathIsTakenFromTheWorkingDirectory) {
    testing::writeFile(folder / "rel.md", "x");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(toFilesystemPath(folder.path()));
    const Answer opened = dispatcher.call("OpenMarkdownPath", json::array({" \"./sub/../rel.md\" "}));
    // The working directory belongs to the whole process, so it is put back before the ASSERT,
    // which could leave the test early and let later tests run in the scratch folder.
    std::filesystem::current_path(previous);
    ASSERT_TRUE(opened.ok) << opened.error;
    // The blanks, the quotes and the step through sub, which does not exist, must all be gone from
    // the path. The folder is made canonical because the system may report the working directory
    // with links resolved, as where the temporary folder is itself a link.
    EXPECT_EQ(opened.value["path"],
              toUtf8Path(std::filesystem::canonical(toFilesystemPath(folder.path())) / "rel.md"));
}

TEST_F(DispatcherTest, RecordsNullsAndErrorsAsAnswers) {
    const Answer created = dispatcher.call("NewDocument", json::array());
    ASSERT_TRUE(created.ok);
    // Comparing the dumped text fixes the order of the fields too, and shows that a new document
    // has an empty path and version and no lossy field.
    EXPECT_EQ(created.value.dump(),
              R"({"path":"","name":"Untitled.md","content":"# Untitled\n\nStart writing Markdown here.\n","modifiedAt":"","size":0,"version":""})");

    // The name s gains the extension .md. The byte FF is not valid UTF-8, so the content shows
    // U+FFFD in its place, yet the size is 4, one for each byte given. With the replacement
    // character written out it would be 3 + 3 = 6.
    const Answer saved = dispatcher.call("SaveMarkdown", json::array({folder / "s", "# S\xFF"}));
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(saved.value["path"], folder / "s.md");
    EXPECT_EQ(saved.value["content"], "# S\uFFFD");
    EXPECT_TRUE(saved.value["size"].is_number_integer());
    EXPECT_EQ(saved.value["size"], 4);
    EXPECT_TRUE(saved.value["modifiedAt"].is_string());

    // Having no startup document is an ordinary result, so the answer is ok with null and not an
    // error.
    const Answer startup = dispatcher.call("GetStartupDocument", json::array());
    ASSERT_TRUE(startup.ok);
    EXPECT_TRUE(startup.value.is_null());

    std::filesystem::create_directory(folder / "archive.md");
    const Answer refused = dispatcher.call("OpenMarkdownPath", json::array({folder / "archive.md"}));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "folders cannot be opened as Markdown documents");

    const Answer notReady = dispatcher.call("OpenMarkdownDialog", json::array());
    EXPECT_FALSE(notReady.ok);
    EXPECT_EQ(notReady.error, "application is not ready");
}

// Follows one version through its life: read on opening, replaced by a save that matched it, then
// stale. A save with a stale version still answers ok, and the notSaved field tells that nothing
// was written and why.
TEST_F(DispatcherTest, ASaveWithAVersionAnswersWhenTheFileIsAnotherOne) {
    testing::writeFile(folder / "v.md", "# one\n");
    const Answer opened = dispatcher.call("OpenMarkdownPath", json::array({folder / "v.md"}));
    ASSERT_TRUE(opened.ok) << opened.error;
    const std::string version = opened.value["version"];
    ASSERT_FALSE(version.empty());

    const Answer saved = dispatcher.call("SaveMarkdown", json::array({folder / "v.md", "# two\n", version}));
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(saved.value["content"], "# two\n");
    EXPECT_NE(saved.value["version"], version);

    // The version before the save is no longer there: nothing is written.
    const Answer refused = dispatcher.call("SaveMarkdown", json::array({folder / "v.md", "# three\n", version}));
    ASSERT_TRUE(refused.ok) << refused.error;
    EXPECT_EQ(refused.value.dump(), R"({"notSaved":"changed on disk"})");
    std::filesystem::remove(folder / "v.md");
    const Answer gone = dispatcher.call("SaveMarkdown", json::array({folder / "v.md", "# three\n", version}));
    EXPECT_EQ(gone.value.dump(), R"({"notSaved":"gone from disk"})");
    // A save that carries a version must not bring a deleted file back.
    EXPECT_FALSE(std::filesystem::exists(folder / "v.md"));
}

TEST_F(DispatcherTest, TheAnswerSaysLossyWhenBytesOfTheFileWereReplaced) {
    struct Case {
        std::string bytes;
        std::string ending;
    };
    // A file may really contain U+FFFD, the bytes EF BF BD, and that is no loss. A lone E9 is
    // invalid and gets replaced. The content looks the same in both cases, so lossy cannot be
    // worked out by searching it.
    const Case cases[] = {
        // The version, a text, ends the record unless lossy follows it.
        {"plain", R"("}})"},
        {"\xEF\xBF\xBD", R"("}})"},
        {"\xE9", R"(","lossy":true}})"},
        {"\xEF\xBF\xBD\xE9", R"(","lossy":true}})"},
    };
    for (const Case& c : cases) {
        testing::writeFile(folder / "f.md", c.bytes);
        const std::string answer =
            encodeAnswer(dispatcher.call("OpenMarkdownPath", json::array({folder / "f.md"})));
        EXPECT_TRUE(answer.ends_with(c.ending)) << answer;
    }
}

TEST_F(DispatcherTest, OpenLinkedFileAnswersNullOrTheSentenceForTheUser) {
    testing::FakeShell shell;
    app->Startup(&shell);
    testing::writeFile(folder / "photo.png", "png");
    const Answer opened = dispatcher.call("OpenLinkedFile", json::array({folder / "photo.png"}));
    EXPECT_TRUE(opened.ok) << opened.error;
    EXPECT_TRUE(opened.value.is_null());
    const Answer missing = dispatcher.call("OpenLinkedFile", json::array({folder / "gone.png"}));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.starts_with("There is no file at ")) << missing.error;
    EXPECT_FALSE(dispatcher.call("OpenLinkedFile", json::array({3})).ok);
    // Only the existing file reached the shell: the missing one and the argument 3 were stopped
    // before it.
    EXPECT_EQ(shell.openedWithDefaultProgram, std::vector<std::string>{folder / "photo.png"});
}

TEST_F(DispatcherTest, WhatOnlyTheShellAsksOfTheAppIsNoCallOfThePage) {
    testing::FakeShell shell;
    app->Startup(&shell);
    testing::writeFile(folder / "second.md", "x");
    // OpenFromArgs takes one argument that is itself a list, hence the array within an array. The
    // methods are refused by name, with the same sentence as an unknown one.
    for (const auto& [method, args] :
         std::vector<std::pair<std::string, json>>{{"ShowWindow", json::array()},
                                                   {"Assets", json::array()},
                                                   {"OpenFromArgs", json::array({json::array({folder / "second.md"})})}}) {
        const Answer answer = dispatcher.call(method, args);
        EXPECT_FALSE(answer.ok) << method;
        EXPECT_EQ(answer.error, "there is no method 'app.App." + method + "'");
    }
    EXPECT_TRUE(shell.windowCalls.empty());
    EXPECT_TRUE(shell.events.empty());
}

// Null with ok set lets the caller tell a cancelled dialog from a failed one, which would carry an
// error.
TEST_F(DispatcherTest, CancelledDialogsAnswerNull) {
    testing::FakeShell shell;
    app->Startup(&shell);
    for (const std::string method : {"OpenMarkdownDialog", "SaveMarkdownAs"}) {
        const json args = method == "SaveMarkdownAs" ? json::array({"a.md", "x"}) : json::array();
        const Answer answer = dispatcher.call(method, args);
        EXPECT_TRUE(answer.ok) << method << ": " << answer.error;
        EXPECT_TRUE(answer.value.is_null()) << method;
    }
}

}  // namespace
}  // namespace quillion::bridge

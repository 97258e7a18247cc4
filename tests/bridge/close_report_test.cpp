/*
 * Checks how edits that were not saved when a window closed are kept or reported. A JSON text is
 * first read leniently, by readCloseReport or readHandedEdits, and the result then goes with the
 * App to keepCloseReport or keepHandedEdits. Both return a text when edits were lost and nullopt
 * otherwise, and both leave notices that TakeStartupNotices hands out. The tests that need an App
 * set up a DataHome over a scratch folder before they make it.
 */
#include "bridge/close_report.hpp"

#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "../core/app_test_support.hpp"
#include "../core/data_home.hpp"
#include "../core/scratch.hpp"

namespace quillion::bridge {
namespace {

// Input that is no JSON object, or whose fields are not strings, has to read as an empty report: a
// notice of 3 and a lost of ["x"] both come back as "".
TEST(CloseReport, ReadsTheHooksAnswerAndNothingFromAnythingElse) {
    struct Case {
        std::string json;
        std::string notice;
        std::string lost;
    };
    const Case cases[] = {
        {R"({"kept":"/n/a (edited here).md","notice":"Kept your edits in /n/a (edited here).md"})",
         "Kept your edits in /n/a (edited here).md", ""},
        {R"({"lost":"Your edits to a.md could not be written"})", "", "Your edits to a.md could not be written"},
        {"{}", "", ""},
        {"null", "", ""},
        {"not json", "", ""},
        {R"({"notice": 3, "lost": ["x"]})", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const CloseReport report = readCloseReport(c.json);
        EXPECT_EQ(report.notice, c.notice);
        EXPECT_EQ(report.lost, c.lost);
    }
}

TEST(CloseReport, TheNextStartHearsWhatWasKeptOrLost) {
    testing::ScratchFolder data;
    const testing::DataHome home(data.path());
    auto app = testing::makeApp();
    // The return value carries only the lost text, so a notice alone gives nullopt although it is
    // stored. The empty report in between must store nothing: three calls end as two notices, in
    // the order of the calls.
    EXPECT_EQ(keepCloseReport(*app, {"Kept your edits in /x.md", ""}), std::nullopt);
    EXPECT_EQ(keepCloseReport(*app, {}), std::nullopt);
    EXPECT_EQ(keepCloseReport(*app, {"", "Your edits to a.md could not be written"}),
              std::optional<std::string>("Your edits to a.md could not be written"));
    EXPECT_EQ(app->TakeStartupNotices(),
              (std::vector<std::string>{"Kept your edits in /x.md", "Your edits to a.md could not be written"}));
}

// The text decides whether edits were handed over. Without a name they still count, with "" as the
// name, while a name whose text is 3 counts as nothing.
TEST(HandedEdits, ReadsTheTextHandedOverAndNothingFromAnythingElse) {
    struct Case {
        std::string json;
        std::optional<std::string> name;  // nothing: no edits handed over
        std::string text;
    };
    const Case cases[] = {
        {R"({"name":"a.md","text":"my words\r\n"})", "a.md", "my words\r\n"},
        {R"({"name":"a.md","text":""})", "a.md", ""},  // a document emptied on purpose
        {R"({"text":"no name"})", "", "no name"},
        {"null", std::nullopt, ""},
        {"{}", std::nullopt, ""},
        {R"({"name":"a.md","text":3})", std::nullopt, ""},
        {"not json", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto edits = readHandedEdits(c.json);
        // Both optionals must agree before either is dereferenced below. A failed ASSERT leaves
        // the whole test, so the remaining cases are skipped too.
        ASSERT_EQ(edits.has_value(), c.name.has_value());
        if (!edits) continue;
        EXPECT_EQ(edits->name, *c.name);
        EXPECT_EQ(edits->text, c.text);
    }
}

TEST(HandedEdits, GoToTheRecoveredFolderAndTheNextStartSaysWhere) {
    testing::ScratchFolder data;
    const testing::DataHome home(data.path());
    auto app = testing::makeApp();
    EXPECT_EQ(keepHandedEdits(*app, {"a.md", "my words"}), std::nullopt);
    const auto recovered = std::filesystem::path(data.path()) / testing::appFolder / "recovered";
    // The empty braces make the end iterator, so this collects what the folder holds. The
    // constructor throws if the folder is missing, so keepHandedEdits must have created it.
    std::vector<std::filesystem::path> kept(std::filesystem::directory_iterator(recovered), {});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(testing::readFile(kept[0].string()), "my words");
    EXPECT_EQ(app->TakeStartupNotices(),
              std::vector<std::string>{"Kept your edits in " + kept[0].string() +
                                       " (the disk had not finished saving them when the window closed)"});
}

TEST(HandedEdits, WhenTheRecoveredFolderRefusesThemTheUserIsToldWhy) {
    testing::ScratchFolder data;
    const testing::DataHome home(data.path());
    auto app = testing::makeApp();
    // A file where the folder should be.
    std::filesystem::create_directories(std::filesystem::path(data.path()) / testing::appFolder);
    testing::writeFile((std::filesystem::path(data.path()) / testing::appFolder / "recovered").string(), "");
    const auto lost = keepHandedEdits(*app, {"a.md", "my words"});
    ASSERT_TRUE(lost.has_value());
    EXPECT_TRUE(lost->starts_with("Your edits to a.md could not be written to any file (the disk had not "
                                  "finished saving them when the window closed). Tried in the recovered folder: "))
        << *lost;
    // The loss is told twice in the same words: at once through the return value, and again
    // through the notices.
    EXPECT_EQ(app->TakeStartupNotices(), std::vector<std::string>{*lost});
}

}  // namespace
}  // namespace quillion::bridge

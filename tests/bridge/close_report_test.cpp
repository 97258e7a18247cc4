/*
 * Checks how the JSON text a page gives at closing becomes a report of two texts, notice and lost,
 * and how that report reaches the next start. readCloseReport parses the text, keepCloseReport
 * stores what it holds through the App, and TakeStartupNotices hands it out again.
 */
#include "bridge/close_report.hpp"

#include <gtest/gtest.h>

#include "../core/app_test_support.hpp"
#include "../core/data_home.hpp"
#include "../core/scratch.hpp"

namespace quillion::bridge {
namespace {

TEST(CloseReport, ReadsTheHooksAnswerAndNothingFromAnythingElse) {
    struct Case {
        std::string json;
        std::string notice;
        std::string lost;
    };
    // A field of the wrong kind counts as empty, as 3 and ["x"] do, and so does a text that is no
    // JSON.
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
    // Three calls leave two notices, since the empty report adds none. A lost text is both kept
    // and returned, while a mere notice returns nothing.
    EXPECT_EQ(keepCloseReport(*app, {"Kept your edits in /x.md", ""}), std::nullopt);
    EXPECT_EQ(keepCloseReport(*app, {}), std::nullopt);
    EXPECT_EQ(keepCloseReport(*app, {"", "Your edits to a.md could not be written"}),
              std::optional<std::string>("Your edits to a.md could not be written"));
    EXPECT_EQ(app->TakeStartupNotices(),
              (std::vector<std::string>{"Kept your edits in /x.md", "Your edits to a.md could not be written"}));
}

}  // namespace
}  // namespace quillion::bridge

// Windows only: a helper program found on the PATH, its arguments quoted for its command
// line, its error output and exit code kept.
#include <gtest/gtest.h>

#include "core/system/child_program.hpp"

namespace quillion {
namespace {

TEST(ChildProgramWin, KeepsWhatTheProgramSaysAndItsExitCode) {
    const auto run = runChildProgram({"cmd", "/c", "echo a b>&2& exit 7"}, "");
    ASSERT_TRUE(run) << run.error().message;
    ASSERT_TRUE(*run);
    EXPECT_EQ((*run)->exitCode, 7);
    EXPECT_EQ((*run)->errorOutput.substr(0, 3), "a b");
}

TEST(ChildProgramWin, NothingWhenNoSuchProgramIsOnThePath) {
    const auto run = runChildProgram({"quillion-no-such-program"}, "text");
    ASSERT_TRUE(run) << run.error().message;
    EXPECT_FALSE(*run);
}

}  // namespace
}  // namespace quillion

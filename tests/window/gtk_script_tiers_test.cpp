/*
 * Checks that the limit on page script tiers, set through an environment variable of this process,
 * does not reach launched programs, while a value the user set reaches both.
 */
#include "platform/gtk/gtk_script_tiers.hpp"

#include <string>

#include <gtest/gtest.h>

namespace quillion::gtk {
namespace {

// Returns what a program launched through a prepared context would see. The text is copied because
// value points into the array freed below.
std::string launchValue(const char* name) {
    auto* context = g_app_launch_context_new();
    keepScriptTiersFromLaunch(context);
    char** environment = g_app_launch_context_get_environment(context);
    const char* value = g_environ_getenv(environment, name);
    std::string found = value ? value : "(unset)";
    g_strfreev(environment);
    g_object_unref(context);
    return found;
}

// One case after the other: the program sets the variable at most once.
TEST(PageScriptTiers, AreLimitedForThePageButNotForProgramsItLaunches) {
    const char* name = "JSC_useDFGJIT";

    g_setenv(name, "1", TRUE);
    limitPageScriptTiers();
    EXPECT_STREQ(g_getenv(name), "1") << "the user's own value stays";
    EXPECT_EQ(launchValue(name), "1");

    g_unsetenv(name);
    limitPageScriptTiers();
    EXPECT_STREQ(g_getenv(name), "0");
    EXPECT_EQ(launchValue(name), "(unset)");
}

}  // namespace
}  // namespace quillion::gtk

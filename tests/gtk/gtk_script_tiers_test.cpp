/*
 * Checks that limitPageScriptTiers sets an option in this process which keepScriptTiersFromLaunch
 * takes out of a launch context again, while a value set beforehand stays in both.
 */
#include "platform/gtk/gtk_script_tiers.hpp"

#include <string>

#include <gtest/gtest.h>

namespace quillion::gtk {
namespace {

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

// One case: the program sets the options once, for its whole life.
TEST(PageScriptTiers, AreLimitedForThePageButNotForProgramsItLaunches) {
    const char* userSet = "JSC_useFTLJIT";
    const char* programSet = "JSC_thresholdForOptimizeAfterWarmUp";
    // Both variables get a known state before the call, so that values inherited from the
    // surrounding shell do not decide the result.
    g_setenv(userSet, "1", TRUE);
    g_unsetenv(programSet);

    limitPageScriptTiers();

    EXPECT_STREQ(g_getenv(userSet), "1") << "the user's own value stays";
    EXPECT_EQ(launchValue(userSet), "1");
    EXPECT_STREQ(g_getenv(programSet), "10000");
    EXPECT_EQ(launchValue(programSet), "(unset)");
}

}  // namespace
}  // namespace quillion::gtk

#include "platform/gtk/gtk_script_tiers.hpp"

namespace quillion::gtk {
namespace {

// The engine reads its options from the environment of the process it runs in; the web
// process inherits the program's. Off, it also leaves out the tier above.
constexpr const char* optimizingTierOption = "JSC_useDFGJIT";

bool setHere = false;

}  // namespace

void limitPageScriptTiers() {
    if (g_getenv(optimizingTierOption)) return;
    g_setenv(optimizingTierOption, "0", TRUE);
    setHere = true;
}

void keepScriptTiersFromLaunch(GAppLaunchContext* context) {
    if (setHere) g_app_launch_context_unsetenv(context, optimizingTierOption);
}

}  // namespace quillion::gtk

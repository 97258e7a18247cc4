#include "platform/gtk/gtk_script_tiers.hpp"

#include <array>

namespace quillion::gtk {
namespace {

// The engine reads its options from the environment of the process it runs in; the web
// process inherits the program's. The thresholds are ten times the engine's defaults.
struct EngineOption {
    const char* name;
    const char* value;
};
constexpr std::array pageScriptOptions{
    EngineOption{"JSC_thresholdForOptimizeAfterWarmUp", "10000"},
    EngineOption{"JSC_thresholdForOptimizeAfterLongWarmUp", "10000"},
    EngineOption{"JSC_thresholdForOptimizeSoon", "10000"},
    EngineOption{"JSC_useFTLJIT", "0"},
};

std::array<bool, pageScriptOptions.size()> setHere{};

}  // namespace

void limitPageScriptTiers() {
    for (std::size_t i = 0; i < pageScriptOptions.size(); ++i) {
        const auto& option = pageScriptOptions[i];
        if (g_getenv(option.name)) continue;
        g_setenv(option.name, option.value, TRUE);
        setHere[i] = true;
    }
}

void keepScriptTiersFromLaunch(GAppLaunchContext* context) {
    for (std::size_t i = 0; i < pageScriptOptions.size(); ++i) {
        if (setHere[i]) g_app_launch_context_unsetenv(context, pageScriptOptions[i].name);
    }
}

}  // namespace quillion::gtk

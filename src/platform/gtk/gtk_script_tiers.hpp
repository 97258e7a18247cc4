#pragma once
// The page's scripts run without the script engine's optimizing compilers. An editor's
// scripts run briefly on every key, and the optimizing tiers kept compiling them over again
// on the web process's threads: with them off a fast typist's key cost the whole program
// about a fifth less CPU, and the web process held less memory. Long renders, the only
// long-running scripts, run in a worker behind the preview's first screen.
#include <gio/gio.h>

namespace quillion::gtk {

// For the web processes started from now on; a value the user set stays as it is.
void limitPageScriptTiers();

// Programs the window starts for links run with the environment as the user set it.
void keepScriptTiersFromLaunch(GAppLaunchContext* context);

}  // namespace quillion::gtk

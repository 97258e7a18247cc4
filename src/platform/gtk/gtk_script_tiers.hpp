#pragma once
// How eagerly the page's script engine optimizes. By default it compiles, on threads of its
// own, every function that has run a few hundred times, and the hottest again in a further
// tier. An editor's first minutes of typing run hundreds of functions that often, each once
// per key: compiling them cost the web process more than running them (about 13 ms of
// compiler threads a key at 4 KB, a key every 150 ms). The page's web process therefore
// starts its optimizing compiler ten times later and without the tier above; long-running
// work such as parsing a long document still reaches it within a fraction of a second.
#include <gio/gio.h>

namespace quillion::gtk {

// For the web processes started from now on; an option the user set stays as it is.
void limitPageScriptTiers();

// Programs the window starts for links run with the environment as the user set it.
void keepScriptTiersFromLaunch(GAppLaunchContext* context);

}  // namespace quillion::gtk

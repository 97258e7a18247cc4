#pragma once
// A caret the user asked not to blink, without the web view redrawing for it.
#include <gtk/gtk.h>

namespace quillion::gtk {

// With blinking off, WebKitGTK runs a rendering update every frame for as long as a text
// field has the focus (about 50 ms of CPU a second, in a window where nothing changes).
// A blinking caret with a period of days looks the same and costs nothing: where these
// settings say "no blinking", they are given that instead. Settings that blink are left.
void keepSteadyCaretStill(GtkSettings* settings);

}  // namespace quillion::gtk

#include "platform/gtk/gtk_steady_caret.hpp"

namespace quillion::gtk {
namespace {

// About twelve days; GTK's text fields multiply the period by 2/3 in an int, which this
// still fits.
constexpr int steadyBlinkMs = 1'000'000'000;

}  // namespace

void keepSteadyCaretStill(GtkSettings* settings) {
    gboolean blinks = TRUE;
    g_object_get(settings, "gtk-cursor-blink", &blinks, nullptr);
    if (blinks) return;
    g_object_set(settings, "gtk-cursor-blink-time", steadyBlinkMs, "gtk-cursor-blink", TRUE, nullptr);
}

}  // namespace quillion::gtk

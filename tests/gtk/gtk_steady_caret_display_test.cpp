// Run on Xvfb: GTK's settings exist only once a display is open.
#include <gtest/gtest.h>

#include "platform/gtk/gtk_steady_caret.hpp"

namespace quillion::gtk {
namespace {

struct Blinking {
    bool blinks;
    int periodMs;
};

Blinking blinkingOf(GtkSettings* settings) {
    // g_object_get writes through the address it is given, and a gboolean is int-sized, so a plain
    // bool here would be overrun.
    gboolean blinks = FALSE;
    int periodMs = 0;
    g_object_get(settings, "gtk-cursor-blink", &blinks, "gtk-cursor-blink-time", &periodMs, nullptr);
    return {blinks != FALSE, periodMs};
}

TEST(SteadyCaret, ACaretAskedNotToBlinkStaysOnForDaysAndABlinkingOneIsLeft) {
    ASSERT_TRUE(gtk_init_check()) << "this test needs a display (it runs under xvfb-run)";
    GtkSettings* settings = gtk_settings_get_default();

    g_object_set(settings, "gtk-cursor-blink", TRUE, "gtk-cursor-blink-time", 900, nullptr);
    keepSteadyCaretStill(settings);
    EXPECT_TRUE(blinkingOf(settings).blinks);
    EXPECT_EQ(blinkingOf(settings).periodMs, 900);

    // The period is still 900 from the first half, so the last check can only pass if the helper
    // raised it.
    g_object_set(settings, "gtk-cursor-blink", FALSE, nullptr);
    keepSteadyCaretStill(settings);
    EXPECT_TRUE(blinkingOf(settings).blinks);
    // A day is 86,400,000 ms, which still fits in an int.
    EXPECT_GE(blinkingOf(settings).periodMs, 24 * 3600 * 1000);
}

}  // namespace
}  // namespace quillion::gtk

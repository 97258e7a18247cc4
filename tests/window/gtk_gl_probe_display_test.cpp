// Run on Xvfb, whose only OpenGL is Mesa's software renderer.
#include <gtest/gtest.h>

#include <string>

#include "platform/gtk/gtk_gl_probe.hpp"

namespace quillion::gtk {
namespace {

class OnAVirtualDisplay : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gtk_init_check()) << "this test needs a display (it runs under xvfb-run)";
        // planRendering writes this variable into the process environment, so a value from the
        // caller or from an earlier test would pass for the user's choice and hide the "cairo"
        // default.
        g_unsetenv("GSK_RENDERER");
    }
};

TEST_F(OnAVirtualDisplay, OnlySoftwareGlIsFound) {
    EXPECT_TRUE(displayHasOnlySoftwareGl(gdk_display_get_default()));
}

TEST_F(OnAVirtualDisplay, TheWebViewPaintsWithoutCompositingAndGtkDrawsWithCairo) {
    EXPECT_FALSE(planRendering(gdk_display_get_default()).gpuCompositing);
    EXPECT_STREQ(g_getenv("GSK_RENDERER"), "cairo");
}

// The two decisions are separate: the user's renderer stays for GTK, while compositing in the web
// view is still off.
TEST_F(OnAVirtualDisplay, ARendererTheUserChoseIsKept) {
    g_setenv("GSK_RENDERER", "gl", TRUE);
    EXPECT_FALSE(planRendering(gdk_display_get_default()).gpuCompositing);
    EXPECT_STREQ(g_getenv("GSK_RENDERER"), "gl");
}

}  // namespace
}  // namespace quillion::gtk

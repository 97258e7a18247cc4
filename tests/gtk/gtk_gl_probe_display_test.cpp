// Run on Xvfb, whose only OpenGL is Mesa's software renderer.
#include <gtest/gtest.h>

#include <string>

#include "platform/gtk/gtk_gl_probe.hpp"

namespace quillion::gtk {
namespace {

// Environment variables outlive a test in the same process, so both start unset; otherwise the
// "cairo" that one test leaves in GSK_RENDERER would pass for the user's choice in the next.
class OnAVirtualDisplay : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gtk_init_check()) << "this test needs a display (it runs under xvfb-run)";
        g_unsetenv("GSK_RENDERER");
        g_unsetenv("QUILLION_RENDERING");
    }
    void TearDown() override { g_unsetenv("QUILLION_RENDERING"); }
};

TEST_F(OnAVirtualDisplay, OnlySoftwareGlIsFound) {
    EXPECT_TRUE(displayHasOnlySoftwareGl(gdk_display_get_default()));
}

TEST_F(OnAVirtualDisplay, TheWebViewPaintsWithoutCompositingAndGtkDrawsWithCairo) {
    // The plan comes first because making it is what sets GSK_RENDERER.
    EXPECT_FALSE(planRendering(gdk_display_get_default()).gpuCompositing);
    EXPECT_STREQ(g_getenv("GSK_RENDERER"), "cairo");
}

TEST_F(OnAVirtualDisplay, ARendererTheUserChoseIsKept) {
    g_setenv("GSK_RENDERER", "gl", TRUE);
    EXPECT_FALSE(planRendering(gdk_display_get_default()).gpuCompositing);
    EXPECT_STREQ(g_getenv("GSK_RENDERER"), "gl");
}

TEST_F(OnAVirtualDisplay, ThePlanAskedForInTheEnvironmentWins) {
    const struct {
        const char* asked;
        bool gpuCompositing;
        const char* renderer;
    } cases[] = {
        {"gl", true, nullptr},
        {"cairo", false, "cairo"},
    };
    for (const auto& [asked, gpuCompositing, renderer] : cases) {
        // Cleared in each round so that the row before cannot decide this one. A null renderer
        // matches only an unset variable: asking for "gl" turns compositing on, even on this
        // display, and leaves GSK_RENDERER alone.
        g_unsetenv("GSK_RENDERER");
        g_setenv("QUILLION_RENDERING", asked, TRUE);
        EXPECT_EQ(planRendering(gdk_display_get_default()).gpuCompositing, gpuCompositing) << asked;
        EXPECT_STREQ(g_getenv("GSK_RENDERER"), renderer) << asked;
    }
}

}  // namespace
}  // namespace quillion::gtk

// Run on Xvfb, whose only OpenGL is Mesa's software renderer.
#include <gtest/gtest.h>

#include "platform/gtk/gtk_gl_probe.hpp"

namespace quillion::gtk {
namespace {

TEST(GlProbeOnAVirtualDisplay, FindsOnlySoftwareGl) {
    ASSERT_TRUE(gtk_init_check()) << "this test needs a display (it runs under xvfb-run)";
    EXPECT_TRUE(displayHasOnlySoftwareGl(gdk_display_get_default()));
}

}  // namespace
}  // namespace quillion::gtk

/*
 * Checks by a table of names which OpenGL renderers isSoftwareGlRenderer counts as software.
 */
#include "platform/gtk/gtk_gl_probe.hpp"

#include <gtest/gtest.h>

namespace quillion::gtk {
namespace {

TEST(SoftwareGlRenderer, TheSoftwareRasterizersAreKnownByName) {
    // The Radeon's name holds "LLVM 15.0.6" just as llvmpipe's does, so LLVM alone must not
    // decide. An empty name counts as hardware.
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Gallium 0.4 on SWR", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1650/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& [renderer, software] : cases) {
        EXPECT_EQ(isSoftwareGlRenderer(renderer), software) << renderer;
    }
}

}  // namespace
}  // namespace quillion::gtk

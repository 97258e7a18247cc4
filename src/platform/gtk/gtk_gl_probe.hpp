#pragma once
// Whether the display's OpenGL is drawn by the CPU. A web view composited through such a
// renderer pays for every layer twice, in time and memory, against painting without
// compositing; on a virtual display or a machine without a GPU it is better left off.
#include <string_view>

#include <gtk/gtk.h>

namespace quillion::gtk {

// The renderer names the Mesa and Gallium software rasterizers report.
bool isSoftwareGlRenderer(std::string_view renderer);

// True when the display offers no OpenGL at all or only a software renderer.
bool displayHasOnlySoftwareGl(GdkDisplay* display);

// How the window and its web view draw on a display, settled before the window exists.
struct RenderingPlan {
    bool gpuCompositing = true;
};

// Where GL is drawn in software, the web view paints without compositing, GTK draws the
// window with cairo (GSK_RENDERER, unless the user set it) and scroll bars do not overlay. QUILLION_RENDERING=cairo
// asks for that plan on any display, QUILLION_RENDERING=gl for GTK's and WebKit's defaults.
RenderingPlan planRendering(GdkDisplay* display);

}  // namespace quillion::gtk

#include "platform/gtk/gtk_gl_probe.hpp"

#include <array>

#include <epoxy/gl.h>

#include "platform/gtk/gtk_object.hpp"

namespace quillion::gtk {

bool isSoftwareGlRenderer(std::string_view renderer) {
    static constexpr std::array<std::string_view, 4> softwareNames{
        "llvmpipe", "softpipe", "Software Rasterizer", "SWR"};
    for (const auto name : softwareNames) {
        if (renderer.find(name) != std::string_view::npos) return true;
    }
    return false;
}

bool displayHasOnlySoftwareGl(GdkDisplay* display) {
    GError* error = nullptr;
    auto context = adopt(gdk_display_create_gl_context(display, &error));
    if (!context || !gdk_gl_context_realize(context.get(), &error)) {
        g_clear_error(&error);
        return true;
    }
    gdk_gl_context_make_current(context.get());
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = !renderer || isSoftwareGlRenderer(renderer);
    gdk_gl_context_clear_current();
    return software;
}

RenderingPlan planRendering(GdkDisplay* display) {
    const char* asked = g_getenv("QUILLION_RENDERING");
    const std::string_view plan = asked ? asked : "";
    if (plan == "gl") return {};
    if (plan != "cairo" && !displayHasOnlySoftwareGl(display)) return {};
    // GTK's GL renderer would draw through the same software GL; cairo draws this one
    // window with far less memory.
    g_setenv("GSK_RENDERER", "cairo", FALSE);
    // Overlay scroll bars fade in and out whenever a pane's length changes, as with most
    // keys; drawn in software each fade redraws the pane's whole height frame by frame,
    // which costs the window more than the key. Classic scroll bars are drawn once.
    g_object_set(gtk_settings_get_for_display(display), "gtk-overlay-scrolling", FALSE, nullptr);
    g_debug("OpenGL is drawn in software here: the page is painted without compositing");
    return {.gpuCompositing = false};
}

}  // namespace quillion::gtk

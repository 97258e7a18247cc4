#include "platform/gtk/gtk_frame_images.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef GDK_WINDOWING_X11
#include <cairo-xlib.h>
#include <gdk/x11/gdkx.h>
#endif

namespace quillion::gtk {
namespace {

// How long the window is still before the memory kept for frames goes back.
constexpr guint stillMs = 1000;

struct FrameImages {
    GtkWidget* window = nullptr;
    gint64 lastPaint = 0;
    guint returnTimer = 0;
    // A small image in the X server's shared memory, while frames come; see holdSharedImages.
    cairo_surface_t* sharedImageHold = nullptr;
};

// On X11, cairo puts each frame to the server through an image in shared memory, from a pool
// it makes for the first such image and destroys the moment the pool is empty again: every
// frame made a new segment and faulted its window-sized image in (a quarter of the window's
// time a key). A small image held in a pool made for a window-sized one keeps that pool, and
// its pages, for the frames that follow.
void holdSharedImages(FrameImages& images) {
#ifdef GDK_WINDOWING_X11
    if (images.sharedImageHold) return;
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(images.window));
    if (!surface || !GDK_IS_X11_SURFACE(surface)) return;
    Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
    Window window = gdk_x11_surface_get_xid(surface);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return;
    cairo_surface_t* target = cairo_xlib_surface_create(display, window, attributes.visual, attributes.width, attributes.height);
    cairo_surface_t* windowSized =
        cairo_surface_create_similar_image(target, CAIRO_FORMAT_ARGB32, attributes.width, attributes.height);
    images.sharedImageHold = cairo_surface_create_similar_image(target, CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_surface_destroy(windowSized);
    cairo_surface_destroy(target);
#endif
}

void releaseSharedImages(FrameImages& images) {
    if (images.sharedImageHold) cairo_surface_destroy(images.sharedImageHold);
    images.sharedImageHold = nullptr;
}

gboolean returnWhenStill(gpointer data) {
    auto& images = *static_cast<FrameImages*>(data);
    if (g_get_monotonic_time() - images.lastPaint < gint64{stillMs} * 1000) return G_SOURCE_CONTINUE;
    images.returnTimer = 0;
    releaseSharedImages(images);
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    return G_SOURCE_REMOVE;
}

void onAfterPaint(GdkFrameClock*, gpointer data) {
    auto& images = *static_cast<FrameImages*>(data);
    images.lastPaint = g_get_monotonic_time();
    holdSharedImages(images);
    if (!images.returnTimer) images.returnTimer = g_timeout_add(stillMs, returnWhenStill, &images);
}

void onRealize(GtkWidget* window, gpointer images) {
    g_signal_connect(gtk_widget_get_frame_clock(window), "after-paint", G_CALLBACK(onAfterPaint), images);
}

void onUnrealize(GtkWidget* window, gpointer images) {
    if (GdkFrameClock* clock = gtk_widget_get_frame_clock(window)) g_signal_handlers_disconnect_by_data(clock, images);
    releaseSharedImages(*static_cast<FrameImages*>(images));
}

void forgetFrameImages(gpointer data) {
    auto* images = static_cast<FrameImages*>(data);
    if (images->returnTimer) g_source_remove(images->returnTimer);
    delete images;
}

}  // namespace

void keepFrameImagesWhileDrawing(GtkWindow* window) {
#ifdef __GLIBC__
    // Blocks up to this size come from the heap, and this much free heap stays mapped.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    auto* images = new FrameImages;
    images->window = GTK_WIDGET(window);
    g_object_set_data_full(G_OBJECT(window), "quillion-frame-images", images, forgetFrameImages);
    g_signal_connect(window, "realize", G_CALLBACK(onRealize), images);
    g_signal_connect(window, "unrealize", G_CALLBACK(onUnrealize), images);
}

}  // namespace quillion::gtk

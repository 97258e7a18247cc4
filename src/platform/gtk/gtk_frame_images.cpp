#include "platform/gtk/gtk_frame_images.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace quillion::gtk {
namespace {

// How long the window is still before the memory kept for frames goes back.
constexpr guint stillMs = 1000;

struct FrameImages {
    gint64 lastPaint = 0;
    guint returnTimer = 0;
};

gboolean returnWhenStill(gpointer data) {
    auto& images = *static_cast<FrameImages*>(data);
    if (g_get_monotonic_time() - images.lastPaint < gint64{stillMs} * 1000) return G_SOURCE_CONTINUE;
    images.returnTimer = 0;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    return G_SOURCE_REMOVE;
}

void onAfterPaint(GdkFrameClock*, gpointer data) {
    auto& images = *static_cast<FrameImages*>(data);
    images.lastPaint = g_get_monotonic_time();
    if (!images.returnTimer) images.returnTimer = g_timeout_add(stillMs, returnWhenStill, &images);
}

void onRealize(GtkWidget* window, gpointer images) {
    g_signal_connect(gtk_widget_get_frame_clock(window), "after-paint", G_CALLBACK(onAfterPaint), images);
}

void onUnrealize(GtkWidget* window, gpointer images) {
    if (GdkFrameClock* clock = gtk_widget_get_frame_clock(window)) g_signal_handlers_disconnect_by_data(clock, images);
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
    g_object_set_data_full(G_OBJECT(window), "quillion-frame-images", images, forgetFrameImages);
    g_signal_connect(window, "realize", G_CALLBACK(onRealize), images);
    g_signal_connect(window, "unrealize", G_CALLBACK(onUnrealize), images);
}

}  // namespace quillion::gtk

#include "platform/gtk/gtk_media_stream.hpp"

#include <algorithm>
#include <new>
#include <span>

namespace quillion::gtk {
namespace {

struct MediaStream {
    GInputStream parent;
    // Constructed in place by newMediaStream and destroyed by finalize: GObject allocates
    // the instance, C++ owns the members.
    MediaFile* file;
    std::uint64_t position;
    std::uint64_t end;
};

struct MediaStreamClass {
    GInputStreamClass parent;
};

GType mediaStreamType();

MediaStream* asMediaStream(gpointer object) {
    return G_TYPE_CHECK_INSTANCE_CAST(object, mediaStreamType(), MediaStream);
}

// GIO runs at most one operation of a stream at a time, possibly on a worker thread; the
// file's reads name their own offsets, so no other state is shared.
gssize readMedia(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable, GError** error) {
    if (g_cancellable_set_error_if_cancelled(cancellable, error)) return -1;
    MediaStream* self = asMediaStream(stream);
    const std::uint64_t left = self->end - self->position;
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, left));
    if (wanted == 0) return 0;
    const auto read = self->file->readAt(self->position, std::span(static_cast<unsigned char*>(buffer), wanted));
    if (!read) {
        g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED, read.error().message.c_str());
        return -1;
    }
    // A file cut short since it was opened ends the stream early rather than failing it.
    self->position = *read == 0 ? self->end : self->position + *read;
    return static_cast<gssize>(*read);
}

gboolean closeMedia(GInputStream*, GCancellable*, GError**) { return TRUE; }

void finalizeMedia(GObject* object) {
    MediaStream* self = asMediaStream(object);
    delete self->file;
    self->file = nullptr;
    G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

void initMediaClass(gpointer klass, gpointer) {
    G_OBJECT_CLASS(klass)->finalize = finalizeMedia;
    G_INPUT_STREAM_CLASS(klass)->read_fn = readMedia;
    G_INPUT_STREAM_CLASS(klass)->close_fn = closeMedia;
}

GType mediaStreamType() {
    static const GType type = g_type_register_static_simple(
        G_TYPE_INPUT_STREAM, "QuillionMediaStream", sizeof(MediaStreamClass), initMediaClass,
        sizeof(MediaStream), nullptr, static_cast<GTypeFlags>(0));
    return type;
}

}  // namespace

GInputStream* newMediaStream(MediaFile file, std::uint64_t offset, std::uint64_t length) {
    MediaStream* self = asMediaStream(g_object_new(mediaStreamType(), nullptr));
    self->file = new MediaFile(std::move(file));
    self->position = offset;
    self->end = offset + length;
    return G_INPUT_STREAM(self);
}

}  // namespace quillion::gtk

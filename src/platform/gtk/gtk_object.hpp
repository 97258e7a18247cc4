#pragma once
// Owning pointers for GLib's reference-counted types, so that no early return leaks a
// reference and no path releases one twice.
#include <memory>

#include <glib-object.h>
#include <webkit/webkit.h>

namespace quillion::gtk {

struct GObjectUnref {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};

template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes over a reference the caller already owns (a "transfer full" result).
template <class T>
GObjectPtr<T> adopt(T* object) {
    return GObjectPtr<T>(object);
}

// Takes a new reference of its own.
template <class T>
GObjectPtr<T> retain(T* object) {
    return GObjectPtr<T>(static_cast<T*>(g_object_ref(object)));
}

struct ScriptReplyUnref {
    void operator()(WebKitScriptMessageReply* reply) const noexcept {
        webkit_script_message_reply_unref(reply);
    }
};
using ScriptReplyPtr = std::unique_ptr<WebKitScriptMessageReply, ScriptReplyUnref>;

}  // namespace quillion::gtk

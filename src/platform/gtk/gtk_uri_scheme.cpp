#include "platform/gtk/gtk_uri_scheme.hpp"

#include <string>

#include <libsoup/soup.h>

#include "bridge/asset_server.hpp"
#include "bridge/gate.hpp"
#include "bridge/media_server.hpp"
#include "platform/gtk/gtk_media_stream.hpp"
#include "platform/gtk/gtk_object.hpp"

namespace quillion::gtk {
namespace {

struct SchemeSources {
    const EmbeddedTree& folder;
    const std::string mediaToken;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

void finish(WebKitURISchemeRequest* request, GInputStream* stream, gint64 length, int status,
            const Headers& headerList) {
    auto response = adopt(webkit_uri_scheme_response_new(stream, length));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
    // Content-Type goes in with the other headers: setting them replaces the content type
    // set on its own, and with nosniff a script without one is refused.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : headerList) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes headers over
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serveAsset(WebKitURISchemeRequest* request, const EmbeddedTree& folder, const char* path) {
    const bridge::AssetResponse asset = bridge::serveAsset(folder, path ? path : "/");
    // The bytes are compiled into the program, so the stream can read them in place.
    auto stream = adopt(g_memory_input_stream_new_from_data(asset.body.data(),
                                                            static_cast<gssize>(asset.body.size()),
                                                            nullptr));
    finish(request, stream.get(), static_cast<gint64>(asset.body.size()), asset.status, asset.headers);
}

void serveMedia(WebKitURISchemeRequest* request, const std::string& token, const char* path) {
    SoupMessageHeaders* requestHeaders = webkit_uri_scheme_request_get_http_headers(request);
    const char* range = requestHeaders ? soup_message_headers_get_one(requestHeaders, "Range") : nullptr;
    bridge::MediaResponse media = bridge::serveMedia(path ? path : "/", range ? range : "", token);
    GObjectPtr<GInputStream> stream =
        media.file ? adopt(newMediaStream(std::move(*media.file), media.offset, media.length))
                   : adopt(g_memory_input_stream_new());
    finish(request, stream.get(), static_cast<gint64>(media.length), media.status, media.headers);
}

void serveRequest(WebKitURISchemeRequest* request, gpointer data) {
    const auto& sources = *static_cast<const SchemeSources*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const char* path = webkit_uri_scheme_request_get_path(request);
    const std::string_view address = uri ? uri : "";
    // Only our own hosts answer, so no other address shares the page's origin.
    if (bridge::isAppPage(address)) return serveAsset(request, sources.folder, path);
    if (bridge::isMediaAddress(address)) return serveMedia(request, sources.mediaToken, path);
    auto empty = adopt(g_memory_input_stream_new());
    finish(request, empty.get(), 0, 404, {});
}

}  // namespace

void registerAppScheme(WebKitWebContext* context, const EmbeddedTree& folder, std::string mediaToken) {
    const std::string scheme(bridge::appScheme);
    webkit_web_context_register_uri_scheme(
        context, scheme.c_str(), serveRequest, new SchemeSources{folder, std::move(mediaToken)},
        [](gpointer data) { delete static_cast<SchemeSources*>(data); });
    webkit_security_manager_register_uri_scheme_as_secure(
        webkit_web_context_get_security_manager(context), scheme.c_str());
}

std::string mediaBaseOf(const std::string& mediaToken) {
    return std::string(bridge::mediaOrigin) + "/" + mediaToken + "/";
}

}  // namespace quillion::gtk

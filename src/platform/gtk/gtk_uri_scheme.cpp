#include "platform/gtk/gtk_uri_scheme.hpp"

#include <string>

#include <libsoup/soup.h>

#include "bridge/asset_server.hpp"
#include "bridge/gate.hpp"
#include "platform/gtk/gtk_object.hpp"

namespace quillion::gtk {
namespace {

void serveRequest(WebKitURISchemeRequest* request, gpointer data) {
    const auto& folder = *static_cast<const EmbeddedTree*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const char* path = webkit_uri_scheme_request_get_path(request);
    // Only our own host serves the folder, so no other address shares its origin.
    const bridge::AssetResponse asset =
        bridge::isAppPage(uri ? uri : "") ? bridge::serveAsset(folder, path ? path : "/")
                                          : bridge::AssetResponse{404, {}, {}};

    // The bytes are compiled into the program, so the stream can read them in place.
    auto stream = adopt(g_memory_input_stream_new_from_data(asset.body.data(),
                                                            static_cast<gssize>(asset.body.size()),
                                                            nullptr));
    auto response = adopt(webkit_uri_scheme_response_new(stream.get(),
                                                         static_cast<gint64>(asset.body.size())));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(asset.status), nullptr);
    // Content-Type goes in with the other headers: setting them replaces the content type
    // set on its own, and with nosniff a script without one is refused.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : asset.headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes headers over
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void registerAppScheme(WebKitWebContext* context, const EmbeddedTree& folder) {
    const std::string scheme(bridge::appScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serveRequest,
                                           const_cast<EmbeddedTree*>(&folder), nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(
        webkit_web_context_get_security_manager(context), scheme.c_str());
}

}  // namespace quillion::gtk

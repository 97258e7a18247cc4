#include "platform/gtk/gtk_media_server.hpp"

#include <array>
#include <future>
#include <span>
#include <thread>

#include <libsoup/soup.h>

#include "bridge/media_server.hpp"
#include "platform/gtk/gtk_object.hpp"

namespace quillion::gtk {
namespace {

constexpr std::size_t chunkSize = 64 * 1024;

// The rest of a body, written a chunk at a time as the connection takes it, so that a long
// video is never read whole into memory.
struct PendingBody {
    MediaFile file;
    std::uint64_t offset;
    std::uint64_t left;
};

void writeNextChunk(SoupServerMessage* message, gpointer data) {
    auto& pending = *static_cast<PendingBody*>(data);
    SoupMessageBody* body = soup_server_message_get_response_body(message);
    std::array<unsigned char, chunkSize> buffer{};
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(pending.left, buffer.size()));
    const auto read = wanted == 0 ? Result<std::size_t>(0) : pending.file.readAt(pending.offset, std::span(buffer.data(), wanted));
    // A file cut short or unreadable since it was opened ends the body early; the web view
    // sees a body shorter than announced and treats the load as failed.
    if (!read || *read == 0) {
        pending.left = 0;
        soup_message_body_complete(body);
        return;
    }
    pending.offset += *read;
    pending.left -= *read;
    soup_message_body_append(body, SOUP_MEMORY_COPY, buffer.data(), *read);
}

}  // namespace

struct GtkMediaServer::Loop {
    std::string token;
    std::string hostHeader;  // "127.0.0.1:<port>", as the web view sends it
    std::string base;
    GMainContext* context = nullptr;
    GMainLoop* mainLoop = nullptr;
    std::thread thread;

    static void handle(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
        static_cast<Loop*>(data)->serve(message);
    }

    void serve(SoupServerMessage* message) {
        const std::string_view method = soup_server_message_get_method(message);
        SoupMessageHeaders* request = soup_server_message_get_request_headers(message);
        const char* host = soup_message_headers_get_one(request, "Host");
        // Only the web view's own requests: another host name that resolves to this machine
        // (a page elsewhere rebinding its name) is turned away even with the token.
        if ((method != "GET" && method != "HEAD") || host == nullptr || hostHeader != host) {
            soup_server_message_set_status(message, method == "GET" || method == "HEAD" ? 404 : 405, nullptr);
            return;
        }
        const char* path = g_uri_get_path(soup_server_message_get_uri(message));
        const char* range = soup_message_headers_get_one(request, "Range");
        bridge::MediaResponse media = bridge::serveMedia(path ? path : "/", range ? range : "", token);

        soup_server_message_set_status(message, static_cast<guint>(media.status), nullptr);
        SoupMessageHeaders* response = soup_server_message_get_response_headers(message);
        for (const auto& [name, value] : media.headers) {
            if (name != "Content-Length") soup_message_headers_replace(response, name.c_str(), value.c_str());
        }
        soup_message_headers_set_content_length(response, static_cast<goffset>(media.length));
        SoupMessageBody* body = soup_server_message_get_response_body(message);
        if (!media.file || method == "HEAD" || media.length == 0) {
            soup_message_body_complete(body);
            return;
        }
        soup_message_body_set_accumulate(body, FALSE);
        auto* pending = new PendingBody{std::move(*media.file), media.offset, media.length};
        g_signal_connect_data(message, "wrote-chunk", G_CALLBACK(writeNextChunk), pending,
                              [](gpointer data, GClosure*) { delete static_cast<PendingBody*>(data); },
                              static_cast<GConnectFlags>(0));
        writeNextChunk(message, pending);
    }

    // On the server's thread: listens on a free loopback port and serves until quit.
    void run(std::promise<std::string> started) {
        g_main_context_push_thread_default(context);
        auto server = adopt(soup_server_new("server-header", "", nullptr));
        soup_server_add_handler(server.get(), nullptr, handle, this, nullptr);
        GError* error = nullptr;
        std::string address;
        if (soup_server_listen_local(server.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
            GSList* uris = soup_server_get_uris(server.get());
            if (uris != nullptr) {
                const int port = g_uri_get_port(static_cast<GUri*>(uris->data));
                address = "127.0.0.1:" + std::to_string(port);
            }
            g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
        } else {
            g_error_free(error);
        }
        hostHeader = address;
        if (!address.empty()) base = "http://" + address + "/" + token + "/";
        started.set_value(address);
        if (!address.empty()) g_main_loop_run(mainLoop);
        soup_server_disconnect(server.get());
        server.reset();
        g_main_context_pop_thread_default(context);
    }
};

GtkMediaServer::GtkMediaServer(std::string token) : loop_(std::make_unique<Loop>()) {
    loop_->token = std::move(token);
    loop_->context = g_main_context_new();
    loop_->mainLoop = g_main_loop_new(loop_->context, FALSE);
    std::promise<std::string> started;
    std::future<std::string> address = started.get_future();
    loop_->thread = std::thread([loop = loop_.get(), started = std::move(started)]() mutable {
        loop->run(std::move(started));
    });
    address.wait();
}

GtkMediaServer::~GtkMediaServer() {
    g_main_context_invoke(loop_->context, [](gpointer data) {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_REMOVE;
    }, loop_->mainLoop);
    loop_->thread.join();
    g_main_loop_unref(loop_->mainLoop);
    g_main_context_unref(loop_->context);
}

const std::string& GtkMediaServer::base() const { return loop_->base; }

}  // namespace quillion::gtk

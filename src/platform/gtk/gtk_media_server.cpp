#include "platform/gtk/gtk_media_server.hpp"

#include <array>
#include <future>
#include <algorithm>
#include <map>
#include <span>
#include <thread>

#include <libsoup/soup.h>

#include "bridge/media_server.hpp"
#include "platform/gtk/gtk_object.hpp"

namespace quillion::gtk {
namespace {

constexpr std::size_t chunkSize = 64 * 1024;

// Ends the connection at once, in both directions, while libsoup still owns it: the client
// sees the end of the stream, and libsoup's next read or write fails and lets it go. The
// descriptor stays open until then, so no other file can take its number meanwhile.
void cutOff(SoupServerMessage* message) {
    if (GSocket* socket = soup_server_message_get_socket(message)) g_socket_shutdown(socket, TRUE, TRUE, nullptr);
}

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
    if (pending.left == 0) {
        soup_message_body_complete(body);
        return;
    }
    std::array<unsigned char, chunkSize> buffer{};
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(pending.left, buffer.size()));
    const auto read = pending.file.readAt(pending.offset, std::span(buffer.data(), wanted));
    // A file cut short or unreadable since it was opened cannot give the length announced:
    // the connection ends, so that the web view sees a short body and treats the load as
    // failed instead of waiting for bytes that never come.
    if (!read || *read == 0) {
        pending.left = 0;
        cutOff(message);
        soup_message_body_complete(body);
        return;
    }
    pending.offset += *read;
    pending.left -= *read;
    soup_message_body_append(body, SOUP_MEMORY_COPY, buffer.data(), *read);
}

bool hasBody(SoupMessageHeaders* request) {
    const SoupEncoding encoding = soup_message_headers_get_encoding(request);
    if (encoding == SOUP_ENCODING_NONE) return false;
    return encoding != SOUP_ENCODING_CONTENT_LENGTH || soup_message_headers_get_content_length(request) != 0;
}

}  // namespace

struct GtkMediaServer::Loop {
    std::string token;
    MediaServerLimits limits;
    std::string hostHeader;  // "127.0.0.1:<port>", as the web view sends it
    std::string base;
    GMainContext* context = nullptr;
    GMainLoop* mainLoop = nullptr;
    std::thread thread;
    // On the server's thread only.
    SoupServer* server = nullptr;
    GSocketListener* listener = nullptr;
    GCancellable* stopping = nullptr;
    // Each connection open, with the deadline for its next request's headers while it
    // waits for them.
    struct Open {
        GSource* deadline = nullptr;
        gint64 waitingSince = 0;  // monotonic, when the deadline was armed
    };
    std::map<GSocketConnection*, Open> open;

    // Before any body is read: only the web view's own requests, which never carry one. A
    // request with a body ends its connection unread, so that nobody can make the program
    // hold what it was sent.
    static void screen(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
        auto& loop = *static_cast<Loop*>(data);
        if (GSocket* socket = soup_server_message_get_socket(message)) loop.disarmDeadline(socket);
        SoupMessageHeaders* request = soup_server_message_get_request_headers(message);
        if (hasBody(request)) {
            GIOStream* stream = soup_server_message_steal_connection(message);
            if (stream != nullptr) {
                g_io_stream_close(stream, nullptr, nullptr);
                g_object_unref(stream);
            }
            return;
        }
        const std::string_view method = soup_server_message_get_method(message);
        const char* host = soup_message_headers_get_one(request, "Host");
        const char* path = g_uri_get_path(soup_server_message_get_uri(message));
        // Another host name that resolves to this machine (a page elsewhere rebinding its
        // name) is turned away even with the token.
        if (method != "GET" && method != "HEAD") {
            soup_server_message_set_status(message, 405, nullptr);
        } else if (host == nullptr || loop.hostHeader != host ||
                   !bridge::mediaFilePath(path ? path : "/", loop.token, nativePathFlavour)) {
            soup_server_message_set_status(message, 404, nullptr);
        }
    }

    static void handle(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
        static_cast<Loop*>(data)->serve(message);
    }

    void serve(SoupServerMessage* message) {
        const std::string_view method = soup_server_message_get_method(message);
        SoupMessageHeaders* request = soup_server_message_get_request_headers(message);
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

    // The next request's headers must all have come within the request time, from the
    // connection's start or the end of the answer before: a client that sends a byte now
    // and then never reaches the idle limit, and a connection kept open with nothing asked
    // goes then too.
    void armDeadline(GSocket* socket) {
        const auto connection = std::find_if(open.begin(), open.end(), [socket](const auto& each) {
            return g_socket_connection_get_socket(each.first) == socket;
        });
        if (connection == open.end()) return;
        Open& waiting = connection->second;
        disarm(waiting.deadline);
        waiting.deadline = g_timeout_source_new_seconds(limits.requestSeconds);
        waiting.waitingSince = g_get_monotonic_time();
        g_source_set_callback(waiting.deadline, [](gpointer socket) {
            g_socket_shutdown(static_cast<GSocket*>(socket), TRUE, TRUE, nullptr);
            return G_SOURCE_REMOVE;
        }, socket, nullptr);
        g_source_attach(waiting.deadline, context);
    }

    void disarmDeadline(GSocket* socket) {
        for (auto& [connection, slot] : open) {
            if (g_socket_connection_get_socket(connection) == socket) disarm(slot.deadline);
        }
    }

    // Makes room for a new connection when every place is taken: the one that has waited
    // longest for a complete request goes. A local process trickling bytes into many
    // connections would otherwise keep the web view out, and the page's pictures broken,
    // for as long as it liked. False when every connection is busy answering.
    bool dropLongestWaiting() {
        auto longest = open.end();
        for (auto each = open.begin(); each != open.end(); ++each) {
            if (each->second.deadline == nullptr) continue;
            if (longest == open.end() || each->second.waitingSince < longest->second.waitingSince) longest = each;
        }
        if (longest == open.end()) return false;
        // Ended both ways: libsoup's next read sees the end and lets the connection go.
        g_socket_shutdown(g_socket_connection_get_socket(longest->first), TRUE, TRUE, nullptr);
        disarm(longest->second.deadline);
        g_object_weak_unref(G_OBJECT(longest->first), forget, this);
        open.erase(longest);
        return true;
    }

    static void disarm(GSource*& deadline) {
        if (deadline == nullptr) return;
        g_source_destroy(deadline);
        g_source_unref(deadline);
        deadline = nullptr;
    }

    static void requestFinished(SoupServer*, SoupServerMessage* message, gpointer data) {
        if (GSocket* socket = soup_server_message_get_socket(message)) static_cast<Loop*>(data)->armDeadline(socket);
    }

    void acceptNext() {
        g_socket_listener_accept_async(listener, stopping, [](GObject* source, GAsyncResult* result, gpointer data) {
            GError* error = nullptr;
            GSocketConnection* connection =
                g_socket_listener_accept_finish(G_SOCKET_LISTENER(source), result, nullptr, &error);
            if (connection == nullptr) {
                const bool stopped = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
                g_error_free(error);
                if (!stopped) static_cast<Loop*>(data)->acceptAgainSoon();
                return;
            }
            auto& loop = *static_cast<Loop*>(data);
            loop.take(connection);
            loop.acceptNext();
        }, this);
    }

    // After a failed accept (out of descriptors): a moment's pause rather than a busy loop
    // on a listening socket that stays readable.
    void acceptAgainSoon() {
        GSource* pause = g_timeout_source_new(100);
        g_source_set_callback(pause, [](gpointer data) {
            static_cast<Loop*>(data)->acceptNext();
            return G_SOURCE_REMOVE;
        }, this, nullptr);
        g_source_attach(pause, context);
        g_source_unref(pause);
    }

    void take(GSocketConnection* connection) {
        auto owned = adopt(connection);
        if (open.size() >= limits.connections && !dropLongestWaiting()) {
            g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
            return;
        }
        GSocket* socket = g_socket_connection_get_socket(connection);
        // Every wait for the socket to be readable or writable gives up after this long,
        // and libsoup then closes the connection.
        g_socket_set_timeout(socket, limits.idleSeconds);
        auto local = adopt(g_socket_get_local_address(socket, nullptr));
        auto remote = adopt(g_socket_get_remote_address(socket, nullptr));
        if (!soup_server_accept_iostream(server, G_IO_STREAM(connection), local.get(), remote.get(), nullptr)) {
            g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
            return;
        }
        open.emplace(connection, Open{});
        armDeadline(socket);
        g_object_weak_ref(G_OBJECT(connection), forget, this);
    }

    // When libsoup has let a connection go.
    static void forget(gpointer data, GObject* gone) {
        auto& open = static_cast<Loop*>(data)->open;
        const auto connection = open.find(reinterpret_cast<GSocketConnection*>(gone));
        if (connection == open.end()) return;
        disarm(connection->second.deadline);
        open.erase(connection);
    }

    // On the server's thread: listens on a free loopback port and serves until quit.
    void run(std::promise<std::string> started) {
        g_main_context_push_thread_default(context);
        server = soup_server_new("server-header", "", nullptr);
        soup_server_add_early_handler(server, nullptr, screen, this, nullptr);
        soup_server_add_handler(server, nullptr, handle, this, nullptr);
        g_signal_connect(server, "request-finished", G_CALLBACK(requestFinished), this);
        listener = g_socket_listener_new();
        stopping = g_cancellable_new();
        auto loopback = adopt(g_inet_socket_address_new_from_string("127.0.0.1", 0));
        GSocketAddress* bound = nullptr;
        std::string address;
        if (g_socket_listener_add_address(listener, loopback.get(), G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP,
                                          nullptr, &bound, nullptr)) {
            const guint16 port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
            g_object_unref(bound);
            address = "127.0.0.1:" + std::to_string(port);
        }
        hostHeader = address;
        if (!address.empty()) base = "http://" + address + "/" + token + "/";
        started.set_value(address);
        if (!address.empty()) {
            acceptNext();
            g_main_loop_run(mainLoop);
        }
        g_cancellable_cancel(stopping);
        g_socket_listener_close(listener);
        soup_server_disconnect(server);
        for (auto& [connection, slot] : open) {
            disarm(slot.deadline);
            g_object_weak_unref(G_OBJECT(connection), forget, this);
        }
        g_object_unref(server);
        // The accept that was cancelled still reports once.
        while (g_main_context_iteration(context, FALSE)) {
        }
        g_object_unref(listener);
        g_object_unref(stopping);
        g_main_context_pop_thread_default(context);
    }
};

GtkMediaServer::GtkMediaServer(std::string token, MediaServerLimits limits) : loop_(std::make_unique<Loop>()) {
    loop_->token = std::move(token);
    loop_->limits = limits;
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

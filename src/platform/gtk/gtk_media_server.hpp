#pragma once
// Serves the document's own pictures, sound and video to the page over HTTP on the loopback
// address, from a thread of its own. WebKitGTK's media player plays only from http(s),
// file, data and blob addresses, never from a scheme of the program's own, so a video
// cannot come from quillion:// as the page does.
//
// Any local process can reach a loopback port, so the server holds against one: it keeps
// a bounded number of connections, drops those that stay silent or stop reading, makes
// room for a new connection by dropping the one that has waited longest for a complete
// request, refuses a request before reading any body it has, and ends a response whose
// file is cut short.
#include <cstddef>
#include <memory>
#include <string>

namespace quillion::gtk {

struct MediaServerLimits {
    // Open at once. One more takes the place of the one that has waited longest for a
    // complete request; when every one is answering, it is closed as soon as it is
    // accepted. The web view opens a few per host.
    std::size_t connections = 32;
    // From the first byte of a request to the end of its headers.
    unsigned requestSeconds = 5;
    // Without a byte read or written: a connection kept open with nothing asked, or a client
    // that stopped reading its answer.
    unsigned idleSeconds = 15;
};

class GtkMediaServer {
public:
    // token: this launch's media token, the first element of every path it serves.
    explicit GtkMediaServer(std::string token, MediaServerLimits limits = {});
    ~GtkMediaServer();
    GtkMediaServer(const GtkMediaServer&) = delete;
    GtkMediaServer& operator=(const GtkMediaServer&) = delete;

    // "http://127.0.0.1:<port>/<token>/", or "" when no loopback port could be opened (the
    // preview then leaves local addresses as written).
    const std::string& base() const;

private:
    struct Loop;
    std::unique_ptr<Loop> loop_;
};

}  // namespace quillion::gtk

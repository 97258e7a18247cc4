#pragma once
// Serves the document's own pictures, sound and video to the page over HTTP on the loopback
// address, from a thread of its own. WebKitGTK's media player plays only from http(s),
// file, data and blob addresses, never from a scheme of the program's own, so a video
// cannot come from quillion:// as the page does.
#include <memory>
#include <string>

namespace quillion::gtk {

class GtkMediaServer {
public:
    // token: this launch's media token, the first element of every path it serves.
    explicit GtkMediaServer(std::string token);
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

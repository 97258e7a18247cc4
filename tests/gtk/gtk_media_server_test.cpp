// The GTK shell's loopback media server, asked as the web view asks it: over HTTP.
#include "platform/gtk/gtk_media_server.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../core/scratch.hpp"
#include "platform/gtk/gtk_object.hpp"

namespace quillion::gtk {
namespace {

// A status of 0 means that no HTTP answer came; body then holds the error's text.
struct Reply {
    int status = 0;
    std::string contentType;
    std::string contentRange;
    std::string body;
};

// Blocks until the answer is in. No test here runs a main loop, so the server has to answer from a
// thread of its own. A new session for each call means that no open connection is reused.
Reply ask(const std::string& method, const std::string& url, const std::string& range = {}) {
    auto session = adopt(soup_session_new());
    auto message = adopt(soup_message_new(method.c_str(), url.c_str()));
    if (!range.empty()) soup_message_headers_replace(soup_message_get_request_headers(message.get()), "Range", range.c_str());
    GError* error = nullptr;
    GBytes* bytes = soup_session_send_and_read(session.get(), message.get(), nullptr, &error);
    Reply reply;
    if (bytes == nullptr) {
        reply.body = error ? error->message : "no answer";
        g_clear_error(&error);
        return reply;
    }
    gsize size = 0;
    // GLib may return null for empty data, which a string cannot be assigned from. The bytes are
    // copied before they are released.
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    reply.body.assign(data ? data : "", size);
    g_bytes_unref(bytes);
    reply.status = static_cast<int>(soup_message_get_status(message.get()));
    SoupMessageHeaders* headers = soup_message_get_response_headers(message.get());
    // A header the server did not send comes back as null and is kept as an empty string.
    const char* type = soup_message_headers_get_one(headers, "Content-Type");
    const char* contentRange = soup_message_headers_get_one(headers, "Content-Range");
    reply.contentType = type ? type : "";
    reply.contentRange = contentRange ? contentRange : "";
    return reply;
}

TEST(GtkMediaServer, ServesPicturesAndVideoInPartsToTheLoopbackAddressOnly) {
    testing::ScratchFolder folder;
    // Larger than one chunk of the server's, with every byte value in it.
    std::string png = std::string("\x89PNG\r\n\x1A\n", 8);
    while (png.size() < 300 * 1024) png += static_cast<char>(png.size() * 7 % 256);
    // 12 + 204792 + 3 bytes make 204807, so a range from 204800 holds the last seven: "wwwwend".
    std::string webm = std::string("\x1A\x45\xDF\xA3\x8F\x42\x82\x84webm", 12) + std::string(200 * 1024 - 8, 'w') + "end";
    testing::writeFile(folder / "big picture.png", png);
    testing::writeFile(folder / "clip.webm", webm);
    testing::writeFile(folder / "notes.md", "# secret\n");

    const std::string token = "0123456789abcdef0123456789abcdef";
    GtkMediaServer server(token);
    const std::string base = server.base();
    ASSERT_TRUE(base.starts_with("http://127.0.0.1:")) << base;
    ASSERT_TRUE(base.ends_with("/" + token + "/")) << base;
    const std::string folderPath = folder.path().substr(1);  // the base ends in "/"

    const Reply whole = ask("GET", base + folderPath + "/big%20picture.png");
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.contentType, "image/png");
    // Compared outside EXPECT_EQ so that a failure does not print 300 KB of binary data.
    EXPECT_TRUE(whole.body == png) << "the body differs from the file (" << whole.body.size() << " bytes)";

    // A range with no end runs to the last byte, and positions count from 0: 204806 is the last of
    // 204807.
    const Reply tail = ask("GET", base + folderPath + "/clip.webm", "bytes=204800-");
    EXPECT_EQ(tail.status, 206);
    EXPECT_EQ(tail.contentRange, "bytes 204800-204806/204807");
    EXPECT_EQ(tail.body, webm.substr(204800));

    // HEAD gets the same status and type as GET would, without the content.
    const Reply head = ask("HEAD", base + folderPath + "/clip.webm");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.contentType, "video/webm");
    EXPECT_EQ(head.body, "");

    struct Refusal {
        std::string name;
        std::string method;
        std::string url;
        int status;
    };
    const std::string port = base.substr(std::string("http://127.0.0.1:").size(),
                                         base.find('/', 7) - std::string("http://127.0.0.1:").size());
    // Each row changes one thing in a request that would be served, so a wrong status points at
    // one check: the file's type, the token, the Host or the method.
    const std::vector<Refusal> refusals = {
        {"a Markdown file", "GET", base + folderPath + "/notes.md", 403},
        {"another token", "GET", "http://127.0.0.1:" + port + "/ffffffffffffffffffffffffffffffff/" + folderPath + "/clip.webm", 404},
        {"another host name for this machine", "GET", "http://localhost:" + port + "/" + token + "/" + folderPath + "/clip.webm", 404},
        {"a write", "POST", base + folderPath + "/clip.webm", 405},
    };
    for (const Refusal& refusal : refusals) {
        const Reply reply = ask(refusal.method, refusal.url);
        EXPECT_EQ(reply.status, refusal.status) << refusal.name;
        EXPECT_TRUE(reply.body.empty()) << refusal.name << ": " << reply.body.size() << " bytes";
    }
}


// A client that speaks to the server byte by byte, as any local process can.
class RawClient {
public:
    // A failed connect is only recorded. A successful one says that the system took the
    // connection, not that the server has accepted or kept it.
    explicit RawClient(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }

    // How many bytes of data went out before the server closed the connection.
    std::size_t send(std::string_view data) {
        // Counts what the system took for sending, which can be more than the server has read, by
        // as much as the socket buffers hold.
        std::size_t sent = 0;
        while (sent < data.size()) {
            pollfd writable{fd_, POLLOUT, 0};
            if (::poll(&writable, 1, 5000) <= 0) break;
            // Without MSG_NOSIGNAL, sending on a connection that the server has closed would end
            // the test program with SIGPIPE.
            const ssize_t count = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (count <= 0) break;
            sent += static_cast<std::size_t>(count);
        }
        return sent;
    }

    struct Received {
        std::string bytes;
        bool closed = false;  // by the server, before the time was up
    };
    // Reads until the server closes the connection or nothing comes for quiet.
    Received readUntilClosed(std::chrono::milliseconds quiet, std::size_t atMost = SIZE_MAX) {
        // The quiet time starts anew with each piece that arrives, so it limits silence and not
        // the whole read. Stopping at atMost leaves closed false and the rest unread for the next
        // call.
        Received received;
        std::array<char, 64 * 1024> buffer{};
        while (received.bytes.size() < atMost) {
            pollfd readable{fd_, POLLIN, 0};
            if (::poll(&readable, 1, static_cast<int>(quiet.count())) <= 0) return received;
            const ssize_t count = ::recv(fd_, buffer.data(), std::min(buffer.size(), atMost - received.bytes.size()), 0);
            // 0 is an orderly close and a negative count an error such as a reset; both count as
            // closed by the server.
            if (count <= 0) {
                received.closed = true;
                return received;
            }
            received.bytes.append(buffer.data(), static_cast<std::size_t>(count));
        }
        return received;
    }

private:
    int fd_;
    bool connected_ = false;
};

// The order of the members matters: token exists before server is built from it, and server is
// destroyed before folder removes the files it serves.
struct Served {
    testing::ScratchFolder folder;
    std::string token = "0123456789abcdef0123456789abcdef";
    GtkMediaServer server;
    int port = 0;

    explicit Served(MediaServerLimits limits) : server(token, limits) {
        const std::string& base = server.base();
        // stoi stops at the slash after the port, so the rest of the address need not be cut off.
        port = std::stoi(base.substr(std::string("http://127.0.0.1:").size()));
    }
    // The folder's path brings its own leading slash, which separates it from the token. Anything
    // in more must be whole header lines with their "\r\n", because the empty line that ends the
    // headers follows directly.
    std::string get(const std::string& fileName, const std::string& more = {}) const {
        return "GET /" + token + folder.path() + "/" + fileName + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
               "\r\n" + more + "\r\n";
    }
};

// Clients and server share this process, so both ends of a connection are counted. The listing's
// own descriptor is counted too, but in every call, so it drops out when two counts are compared.
std::size_t openDescriptors() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                  std::filesystem::directory_iterator()));
}

const std::string aPicture = std::string("\x89PNG\r\n\x1A\n", 8) + "pixels";
// In the order the tests rely on: connections kept, seconds for a request's headers to arrive,
// seconds a connection may stay silent.
constexpr MediaServerLimits quickLimits{4, 2, 2};

TEST(GtkMediaServer, RefusesARequestWithABodyWithoutReadingIt) {
    Served served(quickLimits);
    testing::writeFile(served.folder / "a.png", aPicture);
    const std::string port = std::to_string(served.port);
    const std::string path = "/" + served.token + served.folder.path() + "/a.png";
    struct Case {
        std::string name;
        std::string headers;
    };
    // The announced bodies are larger than the 64 MB sent below, so a server that waited for the
    // end would never get there. The chunk's size is hexadecimal: 10000000 is 268435456 bytes.
    const std::vector<Case> cases = {
        {"a large POST with a wrong Host", "POST " + path + " HTTP/1.1\r\nHost: evil.example:" + port +
                                               "\r\nContent-Length: 536870912\r\n\r\n"},
        {"a GET with the token and a body", "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                                                "\r\nContent-Length: 268435456\r\n\r\n"},
        {"a chunked body", "PUT " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                               "\r\nTransfer-Encoding: chunked\r\n\r\n10000000\r\n"},
        {"a body the server is asked to wait for", "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                                                       "\r\nExpect: 100-continue\r\nContent-Length: 268435456\r\n\r\n"},
    };
    // Far more than the socket buffers on both sides hold: only a server that reads can take it.
    const std::string body(64 * 1024 * 1024, 'x');
    for (const Case& c : cases) {
        RawClient client(served.port);
        ASSERT_TRUE(client.connected()) << c.name;
        ASSERT_EQ(client.send(c.headers), c.headers.size()) << c.name;
        const std::size_t sent = client.send(body);
        EXPECT_LT(sent, body.size() / 2) << c.name << ": the server took the body in";
        // Only the close is checked, not a status: closing with unread data can reset the
        // connection and lose the answer on its way.
        const auto answer = client.readUntilClosed(std::chrono::milliseconds(3000));
        EXPECT_TRUE(answer.closed) << c.name;
        // A "100 Continue" would invite the client to send the body.
        EXPECT_EQ(answer.bytes.find("HTTP/1.1 100"), std::string::npos) << c.name << ": " << answer.bytes;
    }
    // And it goes on serving.
    RawClient client(served.port);
    // "Connection: close" has the server close after the answer, so the read ends there and the
    // picture is the last thing in it.
    client.send(served.get("a.png", "Connection: close\r\n"));
    const auto reply = client.readUntilClosed(std::chrono::milliseconds(3000));
    EXPECT_TRUE(reply.bytes.starts_with("HTTP/1.1 200")) << reply.bytes;
    EXPECT_TRUE(reply.bytes.ends_with(aPicture)) << reply.bytes;
}

TEST(GtkMediaServer, KeepsABoundedNumberOfConnectionsAndDropsSilentOnes) {
    // The headers get 30 seconds, so a silent connection that goes after about three was dropped
    // by the idle limit.
    Served served(MediaServerLimits{4, 30, 3});
    testing::writeFile(served.folder / "a.png", aPicture);
    const std::size_t before = openDescriptors();
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 50; ++i) idle.push_back(std::make_unique<RawClient>(served.port));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The clients' own 50, the server's 4 (and a few of the library's), none for the rest.
    EXPECT_LE(openDescriptors(), before + 50 + 4 + 4);
    int closedAtOnce = 0;
    // 50 clients less the 4 that are kept leaves 46. The short wait matters: only the open ones
    // use it up, long before their idle time is over.
    for (auto& client : idle) closedAtOnce += client->readUntilClosed(std::chrono::milliseconds(10)).closed ? 1 : 0;
    EXPECT_EQ(closedAtOnce, 46);

    // Those kept open but silent are dropped after the idle time, and new ones are served.
    const auto start = std::chrono::steady_clock::now();
    int closedLater = 0;
    // A connection already closed reads as closed again, so the 46 from before are counted too and
    // the total is 50. The wait is longer than the three idle seconds.
    for (auto& client : idle) closedLater += client->readUntilClosed(std::chrono::milliseconds(4000)).closed ? 1 : 0;
    EXPECT_EQ(closedLater, 50);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
    // The server lets its side go though the clients still hold theirs.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LE(openDescriptors(), before + 50 + 4);
    idle.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Eight requests in turn are twice what the server keeps, so the last ones are served only if
    // finished connections give their places back.
    for (int i = 0; i < 8; ++i) {
        RawClient client(served.port);
        client.send(served.get("a.png", "Connection: close\r\n"));
        const auto reply = client.readUntilClosed(std::chrono::milliseconds(3000));
        EXPECT_TRUE(reply.bytes.starts_with("HTTP/1.1 200")) << i << ": " << reply.bytes;
    }
}

TEST(GtkMediaServer, SlowConnectionsYieldToTheWebViewsRequests) {
    // The default limits, as the program runs; another local process holds 64 connections,
    // each with one byte of a request sent, more than the server keeps.
    Served served(MediaServerLimits{});
    testing::writeFile(served.folder / "a.png", aPicture);
    std::vector<std::unique_ptr<RawClient>> slow;
    // Held in the vector so that they stay open during the requests below; a destroyed client
    // would free its place by itself.
    for (int i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawClient>(served.port));
        slow.back()->send("G");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 4; ++i) {
        // Each request needs a new connection while the slow ones fill the server, so it is
        // answered only if one of them has to give way.
        const Reply picture = ask("GET", served.server.base() + served.folder.path().substr(1) + "/a.png");
        EXPECT_EQ(picture.status, 200) << i << ": " << picture.body;
        EXPECT_EQ(picture.body, aPicture) << i;
        // The slow ones keep coming back.
        slow.push_back(std::make_unique<RawClient>(served.port));
        slow.back()->send("G");
    }
}

TEST(GtkMediaServer, DropsARequestWhoseHeadersComeTooSlowly) {
    // With a byte every 0.2 seconds the three idle seconds never pass, so only the one second for
    // the headers can end this request.
    Served served(MediaServerLimits{4, 1, 3});
    testing::writeFile(served.folder / "a.png", aPicture);
    RawClient client(served.port);
    const std::string request = served.get("a.png");
    // A byte every 0.2 s: never quiet for the idle time, done only after 4 s.
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    for (const char c : request) {
        if (client.send(std::string_view(&c, 1)) != 1) break;
        // This read is also the pause between two bytes, and it notices a close as soon as it
        // comes.
        const auto received = client.readUntilClosed(std::chrono::milliseconds(200));
        if (received.closed) {
            closed = true;
            break;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(6)) break;
    }
    EXPECT_TRUE(closed);
    // The bound lies below what the idle limit alone would need, yet leaves room above the one
    // second for the headers.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(GtkMediaServer, DropsAClientThatStopsReading) {
    Served served(quickLimits);
    std::string video = std::string("\x1A\x45\xDF\xA3\x8F\x42\x82\x84webm", 12);
    video.resize(64 * 1024 * 1024, 'v');
    testing::writeFile(served.folder / "long.webm", video);
    RawClient client(served.port);
    client.send(served.get("long.webm"));
    // Longer than the two idle seconds of quickLimits, and nothing is read meanwhile: the buffers
    // fill up and the server can send no more.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto received = client.readUntilClosed(std::chrono::milliseconds(3000));
    EXPECT_TRUE(received.closed);
    // What was already in the buffers still arrives before the close; the whole file would mean
    // that the server had waited for the client.
    EXPECT_LT(received.bytes.size(), video.size());
}

TEST(GtkMediaServer, AFileCutShortWhileServedEndsItsResponse) {
    // Thirty idle seconds, so that a close within five cannot come from the idle limit.
    Served served(MediaServerLimits{4, 5, 30});
    std::string video = std::string("\x1A\x45\xDF\xA3\x8F\x42\x82\x84webm", 12);
    video.resize(50 * 1024 * 1024, 'v');
    testing::writeFile(served.folder / "clip.webm", video);
    RawClient client(served.port);
    client.send(served.get("clip.webm"));
    // Stops after 4 MB, headers included, so most of the answer is still to come when the file is
    // cut.
    const auto first = client.readUntilClosed(std::chrono::milliseconds(3000), 4 * 1024 * 1024);
    ASSERT_TRUE(first.bytes.starts_with("HTTP/1.1 200")) << first.bytes.substr(0, 200);
    ASSERT_NE(first.bytes.find("Content-Length: 52428800"), std::string::npos);
    // The headers have promised 52428800 bytes that the file no longer holds, so closing the
    // connection is the only way left to show that the answer is incomplete.
    std::filesystem::resize_file(served.folder / "clip.webm", 4 * 1024 * 1024);
    // Within the idle time, which is far off: the server ends the answer itself.
    const auto start = std::chrono::steady_clock::now();
    const auto rest = client.readUntilClosed(std::chrono::milliseconds(5000));
    EXPECT_TRUE(rest.closed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The total includes the headers and is still below the promised length, so the client can
    // tell that the content is short.
    EXPECT_LT(first.bytes.size() + rest.bytes.size(), video.size());
}

}  // namespace
}  // namespace quillion::gtk

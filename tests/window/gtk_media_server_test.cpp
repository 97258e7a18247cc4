// The GTK shell's loopback media server, asked as the web view asks it: over HTTP.
#include "platform/gtk/gtk_media_server.hpp"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <string>
#include <vector>

#include "../core/scratch.hpp"
#include "platform/gtk/gtk_object.hpp"

namespace quillion::gtk {
namespace {

struct Reply {
    int status = 0;
    std::string contentType;
    std::string contentRange;
    std::string body;
};

// Sends one blocking request. No main loop runs here meanwhile, so the server has to answer from
// another thread. If no answer comes, status stays 0 and body holds the error text, which shows up
// in the failed expectation.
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
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // GLib may return null data for an empty body, as after HEAD. The bytes are copied here
    // because the next line releases them.
    reply.body.assign(data ? data : "", size);
    g_bytes_unref(bytes);
    reply.status = static_cast<int>(soup_message_get_status(message.get()));
    SoupMessageHeaders* headers = soup_message_get_response_headers(message.get());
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
    // The length is 12 + 204792 + 3 = 204807 bytes, just past 200 KiB, so a range from 204800
    // leaves a tail of seven bytes: "wwwwend".
    std::string webm = std::string("\x1A\x45\xDF\xA3\x8F\x42\x82\x84webm", 12) + std::string(200 * 1024 - 8, 'w') + "end";
    testing::writeFile(folder / "big picture.png", png);
    testing::writeFile(folder / "clip.webm", webm);
    testing::writeFile(folder / "notes.md", "# secret\n");

    const std::string token = "0123456789abcdef0123456789abcdef";
    // Declared after the folder, so it is destroyed first and the files outlast the server.
    GtkMediaServer server(token);
    const std::string base = server.base();
    ASSERT_TRUE(base.starts_with("http://127.0.0.1:")) << base;
    ASSERT_TRUE(base.ends_with("/" + token + "/")) << base;
    const std::string folderPath = folder.path().substr(1);  // the base ends in "/"

    const Reply whole = ask("GET", base + folderPath + "/big%20picture.png");
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.contentType, "image/png");
    // Compared inside EXPECT_TRUE so that a mismatch reports a size instead of printing 300 KiB of
    // binary data.
    EXPECT_TRUE(whole.body == png) << "the body differs from the file (" << whole.body.size() << " bytes)";

    // An open-ended range runs to the last byte. Content-Range counts from zero with an inclusive
    // end, hence 204806 of 204807.
    const Reply tail = ask("GET", base + folderPath + "/clip.webm", "bytes=204800-");
    EXPECT_EQ(tail.status, 206);
    EXPECT_EQ(tail.contentRange, "bytes 204800-204806/204807");
    EXPECT_EQ(tail.body, webm.substr(204800));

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
    // Every case changes one thing about a request that would otherwise succeed, so the status can
    // be put down to that change. The Markdown file does exist, which makes its 403 a refusal by
    // type and not a missing file.
    const std::vector<Refusal> refusals = {
        {"a Markdown file", "GET", base + folderPath + "/notes.md", 403},
        {"another token", "GET", "http://127.0.0.1:" + port + "/ffffffffffffffffffffffffffffffff/" + folderPath + "/clip.webm", 404},
        {"another host name for this machine", "GET", "http://localhost:" + port + "/" + token + "/" + folderPath + "/clip.webm", 404},
        {"a write", "POST", base + folderPath + "/clip.webm", 405},
    };
    for (const Refusal& refusal : refusals) {
        const Reply reply = ask(refusal.method, refusal.url);
        EXPECT_EQ(reply.status, refusal.status) << refusal.name;
        // An empty body shows that a refusal leaks no file content.
        EXPECT_TRUE(reply.body.empty()) << refusal.name << ": " << reply.body.size() << " bytes";
    }
}

}  // namespace
}  // namespace quillion::gtk

/*
 * Checks the embedded test page in two steps: the table of files against the folder on disk, then
 * the answers serveAsset gives for request paths into it. The serving tests share one tree rooted
 * at the page's folder and read status, headers and body from each response. Between them they pin
 * down which paths are found, which type and policy headers go with them, and which paths must end
 * in 404.
 */
#include "bridge/asset_server.hpp"

#include <gtest/gtest.h>

#include <map>

#include "../core/scratch.hpp"
#include "served_files.hpp"

namespace quillion::bridge {
namespace {

// Rooted at test/page, so requests say /index.html and not /test/page/index.html. The folder must
// exist in the tree, since the result is dereferenced unchecked.
const EmbeddedTree page = *EmbeddedTree(testing::testPage()).subTree("test/page");

// Names are compared exactly, case included, and the first match wins. The marker tells a missing
// header from an empty one.
std::string header(const AssetResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.headers) {
        if (key == name) return value;
    }
    return "(absent)";
}

std::string bodyOf(const AssetResponse& response) {
    return {response.body.begin(), response.body.end()};
}

TEST(EmbedAssets, EveryFileInSortedOrderWithItsTypeAndBytes) {
    const auto files = testing::testPage();
    std::vector<std::string> paths;
    for (const EmbeddedFile& file : files) paths.emplace_back(file.path);
    EXPECT_EQ(paths, (std::vector<std::string>{
                         "test/page/assets/app.js", "test/page/assets/style.css",
                         "test/page/brand/logo.svg", "test/page/brand/mark.png",
                         "test/page/index.html", "test/page/notes/empty.txt",
                         "test/page/notes/odd name \xC2\xB1.bin"}));
    const std::map<std::string, std::string> types = {
        {"test/page/assets/app.js", "text/javascript"}, {"test/page/assets/style.css", "text/css"},
        {"test/page/brand/logo.svg", "image/svg+xml"},  {"test/page/brand/mark.png", "image/png"},
        {"test/page/index.html", "text/html"},          {"test/page/notes/empty.txt", "text/plain"},
        {"test/page/notes/odd name \xC2\xB1.bin", "application/octet-stream"},
    };
    for (const EmbeddedFile& file : files) {
        // Drops the ten characters of test/page/, so test/page/index.html is compared with
        // index.html in the folder on disk.
        const std::string relative(std::string_view(file.path).substr(std::string_view("test/page/").size()));
        EXPECT_EQ(file.mimeType, types.at(std::string(file.path))) << file.path;
        EXPECT_EQ(std::string(file.bytes.begin(), file.bytes.end()),
                  testing::readFile(QUILLION_TEST_PAGE_DIR "/" + relative))
            << file.path;
    }
}

TEST(ServeAsset, RootIsTheIndexWithItsPolicy) {
    // The query and the fragment play no part in the lookup: /?from=start is served as /, which
    // gives the index.
    for (const std::string_view path : {"/", "/index.html", "/?from=start", "/index.html#top"}) {
        const AssetResponse response = serveAsset(page, path);
        EXPECT_EQ(response.status, 200) << path;
        EXPECT_EQ(header(response, "Content-Type"), "text/html; charset=utf-8");
        EXPECT_EQ(header(response, "X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(header(response, "Cache-Control"), "no-store");
        // Compared as one whole string, so any change to the policy, even in its order, must be
        // made here too.
        EXPECT_EQ(header(response, "Content-Security-Policy"),
                  "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-hashes' "
                  "'sha256-De7agAeYqm6ANIVvRRW6HFWi52AJW8inhFE0gSdgXnI=' "
                  "'sha256-kFAIUwypIt04FgLyVU63Lcmp2AQimPh/TdYjy04Flxs=' "
                  "'sha256-XzJlZKVo+ff9ozww9Sr2p/2TbJXITZuaWMZ9p53zN1U='; img-src * data: blob:; "
                  "media-src * data: blob:; font-src 'self' data:; connect-src 'self'; "
                  "frame-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'");
        EXPECT_NE(bodyOf(response).find("<div id=\"root\">"), std::string::npos);
    }
}

TEST(ServeAsset, TypesAndCharsets) {
    struct Case {
        std::string_view path;
        std::string contentType;
    };
    // Text types, JavaScript and SVG carry a charset; PNG and octet-stream do not. Percent escapes
    // are decoded before the lookup: %61ssets becomes assets, and %C2%B1 the two bytes in the odd
    // file name.
    const Case cases[] = {
        {"/assets/app.js", "text/javascript; charset=utf-8"},
        {"/assets/style.css", "text/css; charset=utf-8"},
        {"/brand/logo.svg", "image/svg+xml; charset=utf-8"},
        {"/brand/mark.png", "image/png"},
        {"/notes/empty.txt", "text/plain; charset=utf-8"},
        {"/notes/odd%20name%20%C2%B1.bin", "application/octet-stream"},
        {"/%61ssets/app.js", "text/javascript; charset=utf-8"},
    };
    for (const Case& c : cases) {
        const AssetResponse response = serveAsset(page, c.path);
        EXPECT_EQ(response.status, 200) << c.path;
        EXPECT_EQ(header(response, "Content-Type"), c.contentType) << c.path;
        EXPECT_EQ(header(response, "X-Content-Type-Options"), "nosniff") << c.path;
        EXPECT_EQ(header(response, "Content-Security-Policy"), "(absent)") << c.path;
    }
    // An empty file still counts as found: status 200 with no bytes, not 404.
    EXPECT_EQ(serveAsset(page, "/notes/empty.txt").body.size(), 0u);
}

TEST(ServeAsset, NothingOutsideTheFolderAndNothingMissing) {
    // Dot segments are refused, not resolved: /assets/../index.html would lead to a real file yet
    // gives 404. So do escaped or doubled slashes, backslashes, a zero byte, broken escapes such
    // as /%4, folders, a missing leading slash and a difference in case.
    for (const std::string_view path :
         {"/missing.js", "/assets/", "/assets", "/../page/index.html", "/assets/../index.html",
          "/%2e%2e/page/index.html", "/assets/%2E%2E/index.html", "/assets%2fapp.js",
          "/assets%2Fapp.js", "/assets\\app.js", "/assets%5capp.js", "/index.html%00",
          "/./index.html", "//index.html", "/assets//app.js", "index.html", "", "/%", "/%4",
          "/%zz", "/ASSETS/app.js"}) {
        const AssetResponse response = serveAsset(page, path);
        EXPECT_EQ(response.status, 404) << path;
        EXPECT_EQ(header(response, "Content-Type"), "text/plain; charset=utf-8") << path;
        EXPECT_EQ(header(response, "X-Content-Type-Options"), "nosniff") << path;
    }
}

}  // namespace
}  // namespace quillion::bridge

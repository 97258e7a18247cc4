#include "bridge/asset_server.hpp"

#include <optional>

namespace quillion::bridge {
namespace {

constexpr std::string_view contentSecurityPolicy =
    "default-src 'self'; script-src 'self'; "
    // The preview's aligned table cells carry exactly these three style attributes; their
    // hashes let them through while every other inline style stays refused.
    "style-src 'self' 'unsafe-hashes' 'sha256-De7agAeYqm6ANIVvRRW6HFWi52AJW8inhFE0gSdgXnI=' "
    "'sha256-kFAIUwypIt04FgLyVU63Lcmp2AQimPh/TdYjy04Flxs=' "
    "'sha256-XzJlZKVo+ff9ozww9Sr2p/2TbJXITZuaWMZ9p53zN1U='; img-src * data: blob:; "
    "media-src * data: blob:; font-src 'self' data:; connect-src 'self'; frame-src 'none'; "
    "object-src 'none'; base-uri 'none'; form-action 'none'";

constexpr unsigned char notFoundBody[] = {'N', 'o', 't', ' ', 'f', 'o', 'u', 'n', 'd', '\n'};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The file's path inside the folder, or nothing when the request could reach outside it or
// does not name a file: "..", "." and empty elements, backslashes and NUL, whether written
// plainly or percent-encoded, and an encoded "/".
std::optional<std::string> filePathOf(std::string_view requestPath) {
    requestPath = requestPath.substr(0, requestPath.find_first_of("?#"));
    if (!requestPath.starts_with('/')) return std::nullopt;
    requestPath.remove_prefix(1);
    if (requestPath.empty()) return "index.html";

    std::string path;
    std::string element;
    const auto endElement = [&]() {
        if (element.empty() || element == "." || element == "..") return false;
        if (!path.empty()) path += '/';
        path += element;
        element.clear();
        return true;
    };
    for (std::size_t i = 0; i < requestPath.size(); ++i) {
        char c = requestPath[i];
        if (c == '/') {
            if (!endElement()) return std::nullopt;
            continue;
        }
        if (c == '%') {
            if (i + 2 >= requestPath.size()) return std::nullopt;
            const int high = hexValue(requestPath[i + 1]);
            const int low = hexValue(requestPath[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            i += 2;
            if (c == '/') return std::nullopt;
        }
        if (c == '\\' || c == '\0') return std::nullopt;
        element += c;
    }
    if (!endElement()) return std::nullopt;
    return path;
}

bool isText(std::string_view mimeType) {
    return mimeType.starts_with("text/") || mimeType == "application/json" ||
           mimeType == "application/javascript" || mimeType == "image/svg+xml";
}

std::vector<std::pair<std::string, std::string>> commonHeaders(std::string contentType) {
    return {
        {"Content-Type", std::move(contentType)},
        {"X-Content-Type-Options", "nosniff"},
        {"Cache-Control", "no-store"},
    };
}

}  // namespace

AssetResponse serveAsset(const EmbeddedTree& folder, std::string_view requestPath) {
    const auto path = filePathOf(requestPath);
    const EmbeddedFile* file = path ? folder.find(*path) : nullptr;
    if (file == nullptr) {
        return AssetResponse{404, commonHeaders("text/plain; charset=utf-8"), notFoundBody};
    }
    std::string contentType(file->mimeType);
    if (isText(contentType)) contentType += "; charset=utf-8";
    AssetResponse response{200, commonHeaders(std::move(contentType)), file->bytes};
    if (file->mimeType == "text/html") {
        response.headers.emplace_back("Content-Security-Policy", contentSecurityPolicy);
    }
    return response;
}

}  // namespace quillion::bridge

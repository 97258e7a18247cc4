#include "bridge/asset_server.hpp"

#include <optional>

#include "bridge/request_path.hpp"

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

// The file's path inside the folder, or nothing when the request could reach outside it or
// does not name a file.
std::optional<std::string> filePathOf(std::string_view requestPath) {
    const auto elements = requestPathElements(requestPath);
    if (!elements) return std::nullopt;
    if (elements->empty()) return "index.html";
    std::string path;
    for (const std::string& element : *elements) {
        if (!path.empty()) path += '/';
        path += element;
    }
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

#include "bridge/media_server.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "bridge/byte_range.hpp"
#include "bridge/gate.hpp"
#include "bridge/media_type.hpp"
#include "bridge/request_path.hpp"

namespace quillion::bridge {
namespace {

// A picture opened on its own, or an SVG's script, runs nothing and reaches nothing: the
// file gets an origin of its own, with no script and nothing loaded from elsewhere.
constexpr std::string_view mediaPolicy = "default-src 'none'; style-src 'unsafe-inline'; sandbox";

bool isDrive(std::string_view element) {
    return element.size() == 2 && std::isalpha(static_cast<unsigned char>(element[0])) && element[1] == ':';
}

// Characters that Windows does not allow in a name, or that name a stream of a file.
bool isWindowsName(std::string_view element) {
    return element.find_first_of("<>:\"|?*") == std::string_view::npos &&
           std::none_of(element.begin(), element.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
}

MediaResponse refusal(int status) {
    return MediaResponse{status, {{"Cache-Control", "no-store"}}, std::nullopt, 0, 0};
}

}  // namespace

std::optional<std::string> mediaFilePath(std::string_view requestPath, std::string_view token,
                                         PathFlavour flavour) {
    const auto elements = requestPathElements(requestPath);
    if (token.empty() || !elements || elements->size() < 2 || !sameSecret((*elements)[0], token)) {
        return std::nullopt;
    }
    std::string path;
    if (flavour == PathFlavour::posix) {
        for (auto element = elements->begin() + 1; element != elements->end(); ++element) {
            path += '/';
            path += *element;
        }
        return path;
    }
    if (elements->size() < 3 || !isDrive((*elements)[1])) return std::nullopt;
    path = (*elements)[1];
    for (auto element = elements->begin() + 2; element != elements->end(); ++element) {
        if (!isWindowsName(*element)) return std::nullopt;
        path += '\\';
        path += *element;
    }
    return path;
}

MediaResponse serveMedia(std::string_view requestPath, std::string_view rangeHeader,
                         std::string_view token, PathFlavour flavour) {
    const auto path = mediaFilePath(requestPath, token, flavour);
    if (!path) return refusal(404);
    // Decided by name first, so that no other file is even opened.
    if (!hasMediaExtension(*path)) return refusal(403);
    auto file = MediaFile::open(*path);
    if (!file) return refusal(404);

    std::array<unsigned char, mediaSniffLength> head{};
    const auto headLength = file->readAt(0, head);
    if (!headLength) return refusal(404);
    const std::uint64_t size = file->size();
    const auto type = mediaTypeOf(*path, std::span<const unsigned char>(head.data(), *headLength), size);
    if (!type) return refusal(403);

    const ByteRange range = byteRangeOf(rangeHeader, size);
    MediaResponse response;
    response.headers = {
        {"Content-Type", *type},
        {"X-Content-Type-Options", "nosniff"},
        {"Accept-Ranges", "bytes"},
        // Never kept: a picture edited elsewhere shows its new content on the next load.
        {"Cache-Control", "no-store"},
        {"Content-Security-Policy", std::string(mediaPolicy)},
    };
    if (range.kind == ByteRange::Kind::unsatisfiable) {
        response.status = 416;
        response.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
        response.headers.emplace_back("Content-Length", "0");
        return response;
    }
    response.status = range.kind == ByteRange::Kind::part ? 206 : 200;
    if (range.kind == ByteRange::Kind::part) {
        response.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                           std::to_string(range.first + range.length - 1) +
                                                           "/" + std::to_string(size));
    }
    response.headers.emplace_back("Content-Length", std::to_string(range.length));
    response.file = std::move(*file);
    response.offset = range.first;
    response.length = range.length;
    return response;
}

}  // namespace quillion::bridge

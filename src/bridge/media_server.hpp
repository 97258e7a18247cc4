#pragma once
// Serves the document's own pictures, sound and video to the preview, read-only, on a
// path of their own that carries this launch's media token: "<origin>/<token>/<file path>".
// Only regular files whose name and first bytes are of a picture, sound or video format.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/media/media_file.hpp"
#include "core/paths.hpp"

namespace quillion::bridge {

// The local file a media request's path (still percent-encoded) names, or nothing when
// the token is wrong or the path is no plain absolute path. How the file path after the
// token is written, by flavour: "/home/ann/a.png" as "home/ann/a.png"; "C:\docs\a.png" as
// "C:/docs/a.png".
std::optional<std::string> mediaFilePath(std::string_view requestPath, std::string_view token,
                                         PathFlavour flavour);

struct MediaResponse {
    int status = 404;  // 200, 206, 403, 404 or 416
    std::vector<std::pair<std::string, std::string>> headers;
    // The body: length bytes of file from offset; no file, no body.
    std::optional<MediaFile> file;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// rangeHeader: the request's Range header, "" when it has none. A refusal has no body:
// 404 for a wrong token, a path that is no file or cannot be opened, a folder, a FIFO or
// a device; 403 for a file that is no picture, sound or video.
MediaResponse serveMedia(std::string_view requestPath, std::string_view rangeHeader,
                         std::string_view token, PathFlavour flavour = nativePathFlavour);

}  // namespace quillion::bridge

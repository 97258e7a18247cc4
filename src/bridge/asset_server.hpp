#pragma once
// Serves the interface folder to the web view: path to file, MIME type and headers.
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/embedded_tree.hpp"

namespace quillion::bridge {

struct AssetResponse {
    int status = 200;  // 200 or 404
    std::vector<std::pair<std::string, std::string>> headers;  // Content-Type included
    std::span<const unsigned char> body;
};

// requestPath: the URI's path, still percent-encoded ("/", "/assets/x.js"). "/" serves
// index.html; anything outside the folder (".." encoded or not) is 404.
AssetResponse serveAsset(const EmbeddedTree& folder, std::string_view requestPath);

}  // namespace quillion::bridge

#pragma once
// A read-only tree of files compiled into the executable (see tools/embed_assets.cpp),
// with views rooted at a sub-folder.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace quillion {

struct EmbeddedFile {
    std::string_view path;  // relative, "/"-separated, e.g. "ui/dist/index.html"
    std::string_view mimeType;
    std::span<const unsigned char> bytes;
};

class EmbeddedTree {
public:
    explicit EmbeddedTree(std::span<const EmbeddedFile> files, std::string prefix = {});

    // A view rooted at folder ("ui/dist"); nothing when no file lies under it.
    std::optional<EmbeddedTree> subTree(std::string_view folder) const;
    // A file by its path relative to this view's root, or nullptr.
    const EmbeddedFile* find(std::string_view relativePath) const;

private:
    std::span<const EmbeddedFile> files_;
    std::string prefix_;  // "" or "ui/dist/"
};

// The interface folder: "ui/dist", then "cmd/vandry/ui/dist", whichever holds index.html;
// otherwise "embedded UI assets not found".
Result<EmbeddedTree> resolveAssets(const EmbeddedTree& embedded);
}  // namespace quillion

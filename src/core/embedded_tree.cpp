/*
 * Finds files in a flat list by comparing path strings, a folder being no more than a prefix that
 * entries share. Views copy the span and not the files, so the list must outlive them and the
 * pointers find returns.
 */
#include "core/embedded_tree.hpp"

#include <algorithm>

namespace quillion {

EmbeddedTree::EmbeddedTree(std::span<const EmbeddedFile> files, std::string prefix)
    : files_(files), prefix_(std::move(prefix)) {}

std::optional<EmbeddedTree> EmbeddedTree::subTree(std::string_view folder) const {
    while (folder.ends_with('/')) folder.remove_suffix(1);
    while (folder.starts_with('/')) folder.remove_prefix(1);
    if (folder.empty()) return *this;
    // The closing slash keeps "ui/dist" from also taking in "ui/dist2/a.js".
    std::string prefix = prefix_ + std::string(folder) + "/";
    const bool holdsAFile = std::any_of(files_.begin(), files_.end(), [&](const EmbeddedFile& file) {
        return file.path.starts_with(prefix);
    });
    if (!holdsAFile) return std::nullopt;
    return EmbeddedTree(files_, std::move(prefix));
}

const EmbeddedFile* EmbeddedTree::find(std::string_view relativePath) const {
    for (const EmbeddedFile& file : files_) {
        // Equal sizes leave no gap or overlap between the two parts: "ui/dist/" (8) and
        // "index.html" (10) match only an 18-character path.
        if (file.path.size() == prefix_.size() + relativePath.size() &&
            file.path.starts_with(prefix_) && file.path.ends_with(relativePath)) {
            return &file;
        }
    }
    return nullptr;
}

Result<EmbeddedTree> resolveAssets(const EmbeddedTree& embedded) {
    for (const std::string_view candidate : {"ui/dist", "cmd/vandry/ui/dist"}) {
        const auto folder = embedded.subTree(candidate);
        if (folder && folder->find("index.html") != nullptr) return *folder;
    }
    return fail("embedded UI assets not found");
}

}  // namespace quillion

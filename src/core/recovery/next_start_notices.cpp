/*
 * Keeps notices as a JSON array of strings in one file: add reads the list, appends and replaces
 * the file, while take reads it and removes the file. Both hold the lock throughout, so that calls
 * on one object cannot lose each other's notices.
 */
#include "core/recovery/next_start_notices.hpp"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/file_store/file_store.hpp"
#include "core/paths.hpp"
#include "core/file_store/private_files.hpp"

namespace quillion {
namespace {

constexpr std::int64_t maxNoticesBytes = 1 << 20;

std::vector<std::string> readNotices(const std::string& file) {
    const auto facts = examineIfPresent(file);
    if (!facts || facts->kind != FileKind::regular) return {};
    const auto text = readWholeFile(file, maxNoticesBytes, "too many notices");
    if (!text) return {};
    // Parsing without exceptions turns broken JSON into a value that is not an array, and so into
    // an empty list.
    const auto list = nlohmann::json::parse(*text, nullptr, false);
    std::vector<std::string> notices;
    if (!list.is_array()) return notices;
    for (const auto& item : list) {
        if (item.is_string()) notices.push_back(item.get<std::string>());
    }
    return notices;
}

}  // namespace

NextStartNotices::NextStartNotices(const std::string& dataFolder)
    : file_(dataFolder.empty() ? std::string()
                               : dataFolder + (nativePathFlavour == PathFlavour::windows ? '\\' : '/') +
                                     "notices-for-next-start.json") {}

Result<void> NextStartNotices::add(const std::string& text) {
    std::lock_guard lock(mu_);
    if (file_.empty()) return fail("there is no data folder to keep the notice in");
    if (auto made = createPrivateFolder(parentFolder(file_)); !made) return made;
    std::vector<std::string> notices = readNotices(file_);
    notices.push_back(text);
    // Invalid UTF-8 in a notice is replaced; the default handler would throw.
    return replacePrivateFile(file_, nlohmann::json(notices).dump(-1, ' ', false,
                                                                  nlohmann::json::error_handler_t::replace));
}

std::vector<std::string> NextStartNotices::take() {
    std::lock_guard lock(mu_);
    if (file_.empty()) return {};
    std::vector<std::string> notices = readNotices(file_);
    std::error_code ignored;
    // The error code overload keeps a missing file or a failed removal from throwing, so the
    // notices are still returned.
    std::filesystem::remove(toFilesystemPath(file_), ignored);
    return notices;
}

}  // namespace quillion

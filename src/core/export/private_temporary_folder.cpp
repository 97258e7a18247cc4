/*
 * Makes, owns and clears away private folders in the system's temporary folder. An object from
 * create owns its folder until its destructor deletes it with its contents, and a move hands that
 * duty on. Folders whose destructor never ran are left to removeLeftovers, which recognises them
 * by the name and permissions create gives.
 */
#include "core/export/private_temporary_folder.hpp"

#include <chrono>
#include <random>
#include <system_error>
#include <utility>

#include "core/paths.hpp"

namespace quillion {

Result<PrivateTemporaryFolder> PrivateTemporaryFolder::create(const std::string& prefix) {
    std::error_code error;
    const auto temporary = std::filesystem::temp_directory_path(error);
    if (error) return fail("find the temporary folder: " + error.message());
    std::random_device random;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto folder = temporary / (prefix + std::to_string(random()) + std::to_string(random()));
        // A folder that already exists gives false without an error, so it is never adopted;
        // another random name is tried, eight in all.
        if (!std::filesystem::create_directory(folder, error)) {
            if (error) return fail("create a folder in " + toUtf8Path(temporary) + ": " + error.message());
            continue;  // the name was taken
        }
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
        if (error) {
            // A separate code, so that the removal cannot overwrite the error reported below.
            std::error_code ignored;
            std::filesystem::remove(folder, ignored);
            return fail("make " + toUtf8Path(folder) + " private: " + error.message());
        }
        return PrivateTemporaryFolder(folder);
    }
    return fail("could not find a free name for a folder in " + toUtf8Path(temporary));
}

void PrivateTemporaryFolder::removeLeftovers(const std::string& prefix) {
    namespace fs = std::filesystem;
    std::error_code error;
    const auto temporary = fs::temp_directory_path(error);
    if (error) return;
    fs::directory_iterator entries(temporary, error);
    if (error) return;
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& entry : entries) {
        const std::string name = toUtf8Path(entry.path().filename());
        // Only the prefix followed by digits, as create builds it, passes: with
        // "quillion-export-", "quillion-export-123" does, but "quillion-export-" and
        // "quillion-export-12a" do not.
        if (!name.starts_with(prefix) || name.size() == prefix.size() ||
            name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) {
            continue;
        }
        // Looks at the entry itself, so a link to a folder is passed over.
        const auto status = fs::symlink_status(entry.path(), error);
        if (error || status.type() != fs::file_type::directory) continue;
#ifndef _WIN32
        // Made for this user alone; another user's folder of that name is not ours to judge.
        if (status.permissions() != fs::perms::owner_all) continue;
#endif
        const auto changed = fs::last_write_time(entry.path(), error);
        if (error || changed > hourAgo) continue;
        fs::remove_all(entry.path(), error);
    }
}

// The source must end up with an empty path, which a plain move does not promise; otherwise its
// destructor would delete the folder the new object now owns.
PrivateTemporaryFolder::PrivateTemporaryFolder(PrivateTemporaryFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

PrivateTemporaryFolder::~PrivateTemporaryFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace quillion

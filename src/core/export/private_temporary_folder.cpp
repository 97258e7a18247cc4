#include "core/export/private_temporary_folder.hpp"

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
        if (!std::filesystem::create_directory(folder, error)) {
            if (error) return fail("create a folder in " + toUtf8Path(temporary) + ": " + error.message());
            continue;  // the name was taken
        }
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
        if (error) {
            std::error_code ignored;
            std::filesystem::remove(folder, ignored);
            return fail("make " + toUtf8Path(folder) + " private: " + error.message());
        }
        return PrivateTemporaryFolder(folder);
    }
    return fail("could not find a free name for a folder in " + toUtf8Path(temporary));
}

PrivateTemporaryFolder::PrivateTemporaryFolder(PrivateTemporaryFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

PrivateTemporaryFolder::~PrivateTemporaryFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace quillion

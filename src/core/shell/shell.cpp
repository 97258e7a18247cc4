#include "core/shell/shell.hpp"

#include <filesystem>
#include <system_error>

namespace quillion {

Result<void> checkDefaultDirectory(const std::string& startFolder) {
    std::error_code ignored;
    if (startFolder.empty() || std::filesystem::is_directory(toFilesystemPath(startFolder), ignored)) return {};
    return fail("default directory '" + startFolder + "' does not exist");
}

}  // namespace quillion

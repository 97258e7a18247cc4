#pragma once
// A folder of one's own for files handed to a printer: made anew in the temporary folder,
// never one that was there already, that only this user may enter, and removed with what it
// holds. A printer writes through whatever name it is given, so a name in the shared
// temporary folder could be a link planted by someone else.
#include <filesystem>
#include <string>

#include "core/error.hpp"

namespace quillion {

class PrivateTemporaryFolder {
public:
    // prefix: the start of the folder's name ("quillion-export-").
    static Result<PrivateTemporaryFolder> create(const std::string& prefix);

    // Removes the folders made by create with prefix that a killed run left behind: only
    // folders of that name pattern, private to this user, untouched for an hour (no export or
    // print runs that long), so that a running Quillion's own folder stays.
    static void removeLeftovers(const std::string& prefix);

    PrivateTemporaryFolder(PrivateTemporaryFolder&& other) noexcept;
    PrivateTemporaryFolder& operator=(PrivateTemporaryFolder&&) = delete;
    PrivateTemporaryFolder(const PrivateTemporaryFolder&) = delete;
    ~PrivateTemporaryFolder();

    const std::filesystem::path& path() const { return path_; }

private:
    explicit PrivateTemporaryFolder(std::filesystem::path path) : path_(std::move(path)) {}

    std::filesystem::path path_;
};

}  // namespace quillion

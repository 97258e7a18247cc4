#include "core/shell/linked_file.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/paths.hpp"

namespace quillion {
namespace {

namespace fs = std::filesystem;

std::string lowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// ".exe" for "Setup.EXE"; "" without an extension.
std::string extensionOf(std::string_view name) {
    const auto slash = name.find_last_of(nativePathFlavour == PathFlavour::windows ? "\\/" : "/");
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const auto dot = last.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string() : lowered(last.substr(dot));
}

// Run or handed to an interpreter by the Windows shell's open verb, beyond PATHEXT.
constexpr std::array windowsRunnable = {
    ".exe", ".com", ".bat", ".cmd", ".pif", ".scr", ".cpl", ".msi", ".msp", ".mst", ".msc", ".hta",
    ".js", ".jse", ".vbs", ".vbe", ".wsf", ".wsh", ".ws", ".ps1", ".psm1", ".psd1", ".lnk", ".url",
    ".scf", ".reg", ".inf", ".jar", ".application", ".appref-ms", ".appx", ".appxbundle", ".msix",
    ".msixbundle", ".gadget", ".settingcontent-ms", ".library-ms", ".search-ms",
};

Result<void> refused(const std::string& path) {
    return fail("Quillion does not run programs from links: " + path +
                " is a program or a launcher. Open it yourself if you trust it");
}

}  // namespace

bool runsOnWindows(std::string_view name, std::string_view pathExt) {
    const std::string extension = extensionOf(name);
    if (extension.empty()) return false;
    if (std::find(windowsRunnable.begin(), windowsRunnable.end(), extension) != windowsRunnable.end()) {
        return true;
    }
    const std::string listed = lowered(pathExt);
    std::string_view rest = listed;
    while (!rest.empty()) {
        const auto end = rest.find(';');
        if (rest.substr(0, end) == extension) return true;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return false;
}

Result<void> checkLinkedFile(const std::string& path) {
    const fs::path file = toFilesystemPath(path);
    std::error_code error;
    const fs::file_status status = fs::status(file, error);  // through symbolic links
    if (!fs::exists(status)) {
        return fail("There is no file at " + path + ": the link leads nowhere. Check the link's address");
    }
    // The name the link shows and the name of the file it ends at both count.
    const fs::path target = fs::canonical(file, error);
    const std::string names[] = {path, error ? path : toUtf8Path(target)};
    // Windows' program types count everywhere: a desktop with wine or a Java runtime runs
    // a .exe or a .jar as its default program.
    const char* pathExt = nativePathFlavour == PathFlavour::windows ? std::getenv("PATHEXT") : nullptr;
    for (const std::string& name : names) {
        if (runsOnWindows(name, pathExt ? pathExt : "")) return refused(path);
        if (nativePathFlavour != PathFlavour::windows && extensionOf(name) == ".desktop") return refused(path);
    }
    const bool executable = (status.permissions() & (fs::perms::owner_exec | fs::perms::group_exec |
                                                     fs::perms::others_exec)) != fs::perms::none;
    if constexpr (nativePathFlavour != PathFlavour::windows) {
        // A folder opens in the file manager; an executable file would run.
        if (fs::is_regular_file(status) && executable) return refused(path);
    }
    return {};
}

}  // namespace quillion

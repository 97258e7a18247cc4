/*
 * Saves edits as a new file in the recovered folder, trying numbered names until one is free. The
 * page's document name is first reduced to a plain name, then dated by editedHereName.
 */
#include "core/recovery/recovered_edits.hpp"

#include "core/recovery/edited_here_name.hpp"
#include "core/paths.hpp"
#include "core/file_store/private_files.hpp"

namespace quillion {
namespace {

constexpr char separator = nativePathFlavour == PathFlavour::windows ? '\\' : '/';

// Only a plain name: a name from the page must not lead the file out of the folder.
std::string plainName(std::string_view documentName) {
    std::string name(documentName);
    for (char& c : name) {
        // Separators and control characters become spaces, so "a/b.md" gives "a b.md", a single
        // element.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    const auto first = name.find_first_not_of(' ');
    // Names of only dots and spaces, ".." among them, are replaced as well.
    if (first == std::string::npos || name.find_first_not_of(". ") == std::string::npos) {
        return "Untitled.md";
    }
    return name.substr(first);
}

}  // namespace

std::string recoveredFolder(const std::string& dataFolder) {
    return dataFolder + separator + "recovered";
}

Result<std::string> keepRecoveredEdits(const std::string& dataFolder, std::string_view documentName,
                                       std::string_view content, const LocalTime& now) {
    if (dataFolder.empty()) {
        return fail("there is no data folder to keep them in (neither XDG_DATA_HOME nor HOME is set)");
    }
    const std::string folder = recoveredFolder(dataFolder);
    // The folder has to exist before the first file is written.
    if (auto made = createPrivateFolder(folder); !made) return tl::unexpected(made.error());
    const std::string name = plainName(documentName);
    // A hundred copies from one minute mean something else is wrong: stop, never loop.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string target = folder + separator + editedHereName(name, now, attempt);
        auto written = writeNewPrivateFile(target, content);
        // A failed write ends the search at once; only a result of false, with nothing written,
        // moves on to the next number.
        if (!written) return tl::unexpected(written.error());
        if (*written) return target;
    }
    return fail("could not find a free name in " + folder + " for the edits: remove some of the files there");
}

}  // namespace quillion

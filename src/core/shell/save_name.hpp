#pragma once
// The file a save dialog answers for the name the user typed. Every shell completes the
// typed name before its own overwrite question, so the question is about the file that
// will be written.
#include <string>
#include <string_view>
#include <vector>

#include "core/paths.hpp"

namespace quillion {

// The wildcard names of a filter, in order, without empty ones.
std::vector<std::string> filterPatterns(const FileFilter& filter);

// typed with the first filter's default extension (its first "*.ext" pattern without the
// "*") added when typed's last element ends with none of that filter's extensions, letter
// case ignored: with the Markdown filter first, "notes" and "notes.txt" become "notes.md"
// and "notes.txt.md", and "notes.MD" stays. A name ending in a separator is a folder and
// stays as it is, as does any name when the first filter has no plain extension.
std::string completeSaveName(std::string_view typed, const std::vector<FileFilter>& filters,
                             PathFlavour flavour = nativePathFlavour);

}  // namespace quillion

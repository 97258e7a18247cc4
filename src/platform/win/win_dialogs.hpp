#pragma once
// The system's open and save dialogs, modal to the window. Window thread only; each blocks
// in its own message loop until the user closes it.
#include <windows.h>

#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/paths.hpp"

namespace quillion::win {

// The chosen absolute path, "" when cancelled, or the system's error.
Result<std::string> showOpenDialog(HWND owner, const std::string& title,
                                   const std::vector<FileFilter>& filters);

// startFolder "" means none (checked to exist by the caller). The first pattern of the first
// filter, without its "*.", is the default extension. The answer is the chosen path completed
// by completeSaveName, the file the save will really write, and the question whether to
// replace an existing file is about that file, whichever file type was selected.
Result<std::string> showSaveDialog(HWND owner, const std::string& startFolder,
                                   const std::string& fileName, const std::string& title,
                                   const std::vector<FileFilter>& filters);

// "md" from "*.md;*.markdown"; "" when the pattern names no extension ("*.*", "*").
std::wstring defaultExtensionOf(const std::vector<FileFilter>& filters);

}  // namespace quillion::win

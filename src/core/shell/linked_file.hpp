#pragma once
// A file that a link in a document names, to be opened with the desktop's default program:
// never a program, nor anything the desktop would run, or a document could start any
// program on the disk with one click.
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace quillion {

// Nothing when the file at path (absolute, already normalised) may be opened from a link;
// else a sentence for the user: there is no file there, or it would run (on POSIX: an
// executable file, a .desktop launcher; everywhere: the types runsOnWindows names).
Result<void> checkLinkedFile(const std::string& path);

// Whether Windows would run a file of this name rather than open it: its extension is one
// of pathExt's (the PATHEXT variable, ";"-separated, any case) or another runnable type
// (shortcuts, installers, scripts, screen savers, ...).
bool runsOnWindows(std::string_view name, std::string_view pathExt);

}  // namespace quillion

#pragma once
// Files that only this user may read: what the back end keeps in the user's data folder
// (edits recovered at a close, notices for the next start). One implementation per platform
// (private_files_posix.cpp, private_files_win.cpp).
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace quillion {

// The back end's own folder in the user's data folder: $XDG_DATA_HOME/quillion (by default
// ~/.local/share/quillion) on Linux, %LOCALAPPDATA%\Quillion on Windows; "" when the system
// names no such folder.
std::string userDataFolder();

// Creates folder and its missing parents for this user alone (0700); a folder already there
// is narrowed to 0700 as well.
Result<void> createPrivateFolder(const std::string& folder);

// Writes content, synced, to a file that must not exist yet, readable by this user alone
// (0600); false, with nothing written, when the name is taken. A failed write removes it.
Result<bool> writeNewPrivateFile(const std::string& path, std::string_view content);

// Replaces the file's content whole (a new file renamed over it), for this user alone (0600).
Result<void> replacePrivateFile(const std::string& path, std::string_view content);

// Holds one file descriptor back from now on, so that a process that has run out of them
// (a leak, a lowered limit) can still write the user's edits: the writes above give it up
// for one attempt when the system says there are none left. Call once at start.
void holdDescriptorInReserve();

}  // namespace quillion

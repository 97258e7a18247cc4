#pragma once
// Edits a close could write neither into their file nor beside it (or that have no file):
// kept in the recovered folder of the user's data folder, under the "edited here" name.
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/system/local_time.hpp"

namespace quillion {

// dataFolder's "recovered" folder, made private (0700) when missing.
std::string recoveredFolder(const std::string& dataFolder);

// Writes content to a new private file (0600) in the recovered folder, named after the
// document's name (only its last element counts; "" counts as "Untitled.md") by
// editedHereName for the moment now; the path of the file written.
Result<std::string> keepRecoveredEdits(const std::string& dataFolder, std::string_view documentName,
                                       std::string_view content, const LocalTime& now);

}  // namespace quillion

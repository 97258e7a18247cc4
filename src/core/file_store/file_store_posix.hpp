#pragma once
// What the POSIX file store's files share (file_store_posix.cpp,
// file_store_in_place_posix.cpp): file facts, versions, temporary files, attributes.
#include <sys/types.h>

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/file_store/file_store.hpp"
#include "core/file_store/file_store_rules.hpp"
#include "core/file_store/save_in_flight.hpp"
#include "core/system/files_posix.hpp"

namespace quillion::posix {

FileKind kindOf(mode_t mode);

FileFacts factsOf(const struct stat& facts);

// What a save told to expect a version finds instead: nothing when now is that version (or
// nothing was expected), else the outcome that refuses the write. now: nothing when the
// file is missing.
std::optional<SaveOutcome> notExpected(const std::optional<FileFacts>& now,
                                       const std::string& expected);

// Gives to to exactly the extended attributes from has, its ACL among them, and removes
// those it got elsewhere (a folder's default ACL); false with errno set when one could not
// be read, given or removed.
bool copyExtendedAttributes(int from, int to);

// The longest name the folder's file system takes, in bytes.
std::size_t longestNameIn(int folder);

// A new file named after finalName by temporaryName in folder, opened for reading and
// writing with the given permission bits; on success name holds its name.
Result<FileDescriptor> createTemporaryFile(int folder, std::string_view finalName, mode_t mode,
                                           std::string& name);

// Writes content over the regular file name in folder (its symbolic links already followed)
// as SaveMethod::writeInPlace says. folderWritable: the copy of the old content may lie
// beside the file; else it goes to the user's cache folder. expected as replaceFileContent
// takes it, checked on the opened file before its old content is copied and again right
// before the first byte is written.
Result<SaveResult> writeInPlace(const std::string& path, int folder, const std::string& folderPath,
                                const std::string& name, bool folderWritable,
                                std::string_view content, const std::string& expected);

}  // namespace quillion::posix

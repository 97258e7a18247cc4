#pragma once
// The one record that crosses between back end and page.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillion {

struct Document {
    std::string path;        // absolute, cleaned; empty for a document not tied to a file
    std::string name;        // last element of path; "Untitled.md" for a new document
    std::string content;     // the file's bytes exactly as read
    std::string modifiedAt;  // RFC 3339 to whole seconds, local offset or Z; empty for new
    std::int64_t size = 0;   // length in bytes as examined just before reading
    // The version read or written (versionToken): what a later save expects to find.
    std::string version;
};

// Keys in the order path, name, content, modifiedAt, size, version; every byte that is not
// part of valid UTF-8 becomes one U+FFFD. When that replaced any byte of the content, a
// seventh key "lossy" is true. Texts that are valid already are moved, not copied: pass a record
// that is no longer needed with std::move.
nlohmann::ordered_json toJson(Document document);

// Strict UTF-8: no overlong forms, surrogates or code points above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// One U+FFFD for each byte that is not part of a valid UTF-8 sequence.
std::string replaceInvalidUtf8(std::string_view bytes);

// Local time of the instant, e.g. 2026-03-05T14:07:09+01:00 or ...Z at offset zero.
std::string formatModifiedAt(std::time_t secondsSinceEpoch);

}  // namespace quillion

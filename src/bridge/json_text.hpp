#pragma once
// JSON text exactly as nlohmann's dump(-1, ' ', false, replace) writes it, with strings
// escaped a run of plain bytes at a time: an answer can carry a whole 64 MB document.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillion::bridge {

std::string jsonText(const nlohmann::ordered_json& value);

// Appends value's JSON text to out, reserving room for it first.
void appendJsonText(std::string& out, const nlohmann::ordered_json& value);

// Appends text as one JSON string: quotes, backslashes and control characters escaped,
// everything else (U+2028 and U+2029 included) as it is. Bytes that are not valid UTF-8
// are replaced as the library replaces them.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace quillion::bridge

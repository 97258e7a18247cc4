#pragma once
// Reads a page call's JSON text. A save carries the whole document, and nlohmann's own
// reader takes seconds over 50 MB; simdjson reads it at memory speed.
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillion::bridge {

// The value of text, or a discarded value (is_discarded()) when it is not JSON: the same
// as nlohmann::json::parse(text, nullptr, false).
nlohmann::json readJson(std::string_view text);

}  // namespace quillion::bridge

#pragma once
// The elements of a request's path, decoded, for the servers that map paths to files.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillion::bridge {

// requestPath: a URI's path, still percent-encoded, with or without query and fragment.
// Its elements decoded ("/a/b%20c" gives "a", "b c"; "/" gives none), or nothing when the
// path does not start with "/" or an element could reach elsewhere or is not a name: "..",
// "." and empty elements, backslashes and NUL, whether written plainly or percent-encoded,
// an encoded "/", and a broken percent escape.
std::optional<std::vector<std::string>> requestPathElements(std::string_view requestPath);

}  // namespace quillion::bridge

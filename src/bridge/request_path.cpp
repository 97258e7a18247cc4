/*
 * Splits a request path into decoded names in one pass, dividing at plain slashes and decoding
 * each escape exactly once. One bad element refuses the whole path, so a caller never gets a
 * partial list.
 */
#include "bridge/request_path.hpp"

namespace quillion::bridge {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::vector<std::string>> requestPathElements(std::string_view requestPath) {
    // Cut before decoding, so an encoded %3F stays part of a name.
    requestPath = requestPath.substr(0, requestPath.find_first_of("?#"));
    if (!requestPath.starts_with('/')) return std::nullopt;
    requestPath.remove_prefix(1);
    std::vector<std::string> elements;
    if (requestPath.empty()) return elements;

    std::string element;
    const auto endElement = [&]() {
        // Tested on the decoded text, so "%2e%2e" is refused like "..". A trailing slash, as in
        // "/a/", leaves an empty last element and is refused too.
        if (element.empty() || element == "." || element == "..") return false;
        elements.push_back(std::move(element));
        // A moved-from string has no specified content, so it is emptied before the next element
        // is built.
        element.clear();
        return true;
    };
    for (std::size_t i = 0; i < requestPath.size(); ++i) {
        char c = requestPath[i];
        if (c == '/') {
            if (!endElement()) return std::nullopt;
            continue;
        }
        if (c == '%') {
            if (i + 2 >= requestPath.size()) return std::nullopt;
            const int high = hexValue(requestPath[i + 1]);
            const int low = hexValue(requestPath[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            i += 2;
            if (c == '/') return std::nullopt;
        }
        if (c == '\\' || c == '\0') return std::nullopt;
        element += c;
    }
    if (!endElement()) return std::nullopt;
    return elements;
}

}  // namespace quillion::bridge

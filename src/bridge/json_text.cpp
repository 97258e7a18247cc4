/*
 * Writes a JSON value as text at the end of a string. One walk over the value adds up its text to
 * reserve room, and a second one writes it, recursing through objects and arrays. Strings and keys
 * both go through appendJsonString, so they are escaped alike.
 */
#include "bridge/json_text.hpp"

#include <array>

#include "core/document.hpp"
#include "core/system/text_buffer.hpp"

namespace quillion::bridge {
namespace {

using Json = nlohmann::ordered_json;

// Filled at compile time. Bytes from 0x80 up stay false, so the parts of a multi-byte UTF-8
// character are copied as they are.
constexpr std::array<bool, 256> mustEscape = [] {
    std::array<bool, 256> table{};
    for (int byte = 0; byte < 0x20; ++byte) table[byte] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

void appendEscaped(std::string& out, unsigned char byte) {
    switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
}

// The bytes of every string and key in value: with a little slack, the room its text needs.
std::size_t textBytes(const Json& value) {
    if (value.is_string()) return value.get_ref<const std::string&>().size();
    std::size_t total = 0;
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) total += key.size() + textBytes(member);
    } else if (value.is_array()) {
        for (const Json& item : value) total += textBytes(item);
    }
    return total;
}

void write(std::string& out, const Json& value) {
    if (value.is_string()) {
        appendJsonString(out, value.get_ref<const std::string&>());
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ',';
            first = false;
            appendJsonString(out, key);
            out += ':';
            write(out, member);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const Json& item : value) {
            if (!first) out += ',';
            first = false;
            write(out, item);
        }
        out += ']';
    } else {
        out += value.dump();
    }
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    if (!isValidUtf8(text)) {
        // Rare (a path from the command line): the library's own replacement rules apply.
        out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    out += '"';
    const char* run = text.data();
    const char* const end = run + text.size();
    for (const char* at = run; at != end; ++at) {
        // Without the cast a byte from 0x80 up could be a negative char and index outside the
        // table.
        const auto byte = static_cast<unsigned char>(*at);
        if (!mustEscape[byte]) continue;
        // run marks the first byte not yet written. For a"b this appends a, then the escaped
        // quote, and run moves on to b, which the append after the loop writes.
        out.append(run, at);
        appendEscaped(out, byte);
        run = at + 1;
    }
    out.append(run, end);
    out += '"';
}

void appendJsonText(std::string& out, const Json& value) {
    // Generous: a large block's room that is never written is never given memory.
    const std::size_t bytes = textBytes(value);
    // An estimate, not a limit: 800 bytes of text reserve 800 + 100 + 64 = 964 beyond what out
    // holds, and the string still grows if escapes need more.
    reserveText(out, out.size() + bytes + bytes / 8 + 64);
    write(out, value);
}

std::string jsonText(const Json& value) {
    std::string text;
    appendJsonText(text, value);
    return text;
}

}  // namespace quillion::bridge

#include "core/document.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/system/local_time.hpp"
#include "core/system/text_buffer.hpp"

namespace quillion {
namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at the start of bytes, or 0 when the first byte does
// not begin one. Overlong forms, surrogates and code points above U+10FFFF are invalid.
std::size_t validSequenceLength(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    if (at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(at(i))) return 0;
    }
    return length;
}

// Length of the longest prefix of bytes that is valid UTF-8.
std::size_t validPrefixLength(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Markdown is mostly ASCII: eight bytes at a time while none has its high bit set.
        for (std::uint64_t word; bytes.size() - at >= sizeof word; at += sizeof word) {
            std::memcpy(&word, bytes.data() + at, sizeof word);
            if ((word & 0x8080808080808080u) != 0) break;
        }
        if (at == bytes.size()) break;
        const std::size_t length = validSequenceLength(bytes.substr(at));
        if (length == 0) break;
        at += length;
    }
    return at;
}

// The text itself when it is valid, so that a large content is not copied.
std::string wellFormed(std::string&& text) {
    if (isValidUtf8(text)) return std::move(text);
    return replaceInvalidUtf8(text);
}

}  // namespace

bool isValidUtf8(std::string_view bytes) { return validPrefixLength(bytes) == bytes.size(); }

std::string replaceInvalidUtf8(std::string_view bytes) {
    std::string text;
    reserveText(text, bytes.size());
    for (;;) {
        const std::size_t valid = validPrefixLength(bytes);
        text.append(bytes.substr(0, valid));
        bytes.remove_prefix(valid);
        if (bytes.empty()) return text;
        text.append(replacementCharacter);
        bytes.remove_prefix(1);
    }
}

nlohmann::ordered_json toJson(Document document) {
    nlohmann::ordered_json json;
    json["path"] = wellFormed(std::move(document.path));
    json["name"] = wellFormed(std::move(document.name));
    const bool lossy = !isValidUtf8(document.content);
    json["content"] = lossy ? replaceInvalidUtf8(document.content) : std::move(document.content);
    json["modifiedAt"] = wellFormed(std::move(document.modifiedAt));
    json["size"] = document.size;
    json["version"] = std::move(document.version);
    // Only the back end can tell a replaced byte from a U+FFFD the file holds itself, and
    // the page must know: saving would write the replacements over the bytes.
    if (lossy) json["lossy"] = true;
    return json;
}

std::string formatModifiedAt(std::time_t secondsSinceEpoch) {
    const LocalTime local = toLocalTime(secondsSinceEpoch);
    char text[40];
    int written = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", local.year,
                                local.month, local.day, local.hour, local.minute, local.second);
    if (local.offsetSeconds == 0) {
        std::snprintf(text + written, sizeof text - written, "Z");
    } else {
        const long offsetMinutes = std::labs(local.offsetSeconds) / 60;
        std::snprintf(text + written, sizeof text - written, "%c%02ld:%02ld",
                      local.offsetSeconds < 0 ? '-' : '+', offsetMinutes / 60, offsetMinutes % 60);
    }
    return text;
}

}  // namespace quillion

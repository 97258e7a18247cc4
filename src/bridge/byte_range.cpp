/*
 * Turns a Range header value and a file size into the whole file, one part given as offset and
 * length, or an unsatisfiable range. The text is trimmed, split at its first dash and read either
 * as a suffix length or as a first byte with an optional last one. Whatever can't be read as
 * numbers falls back to the whole file.
 */
#include "bridge/byte_range.hpp"

#include <charconv>
#include <optional>

namespace quillion::bridge {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A number of digits only; "" is no number.
std::optional<std::uint64_t> numberOf(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must reach the end of the text, so "12x" is refused, as is a number beyond 64 bits.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

ByteRange byteRangeOf(std::string_view header, std::uint64_t size) {
    const ByteRange whole{ByteRange::Kind::whole, 0, size};
    header = trimmed(header);
    if (!header.starts_with("bytes=")) return whole;
    header = trimmed(header.substr(6));
    if (header.find(',') != std::string_view::npos) return whole;
    const auto dash = header.find('-');
    if (dash == std::string_view::npos) return whole;
    const auto from = trimmed(header.substr(0, dash));
    const auto to = trimmed(header.substr(dash + 1));
    const ByteRange unsatisfiable{ByteRange::Kind::unsatisfiable, 0, 0};

    if (from.empty()) {
        const auto suffix = numberOf(to);
        if (!suffix) return whole;
        if (*suffix == 0 || size == 0) return unsatisfiable;
        // For 1000 bytes, "bytes=-200" starts at 800; "bytes=-5000" is cut to all 1000, which
        // keeps the subtraction below from wrapping.
        const std::uint64_t length = *suffix < size ? *suffix : size;
        return {ByteRange::Kind::part, size - length, length};
    }
    const auto first = numberOf(from);
    if (!first) return whole;
    std::uint64_t last = size == 0 ? 0 : size - 1;
    if (!to.empty()) {
        const auto given = numberOf(to);
        if (!given || *given < *first) return whole;
        if (*given < last) last = *given;
    }
    if (*first >= size) return unsatisfiable;
    // Both ends are inclusive: "bytes=900-2000" of 1000 bytes has last cut to 999 and length 100.
    return {ByteRange::Kind::part, *first, last - *first + 1};
}

}  // namespace quillion::bridge

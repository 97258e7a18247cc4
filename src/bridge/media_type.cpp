#include "bridge/media_type.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdint>

namespace quillion::bridge {
namespace {

constexpr std::array<std::string_view, 27> mediaExtensions = {
    "png", "apng", "jpg", "jpeg", "jpe", "jfif", "gif", "webp", "avif", "bmp", "ico", "svg",
    "mp4", "m4v", "mov", "webm", "mkv", "ogv", "ogg", "oga", "opus", "mp3", "m4a", "wav", "flac",
    "weba", "mka"};

std::string extensionOf(std::string_view fileName) {
    const auto slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string extension(fileName.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool startsWith(std::span<const unsigned char> head, std::string_view bytes, std::size_t at = 0) {
    if (head.size() < at + bytes.size()) return false;
    return std::equal(bytes.begin(), bytes.end(), head.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

bool isOneOf(const std::string& extension, std::initializer_list<std::string_view> extensions) {
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// An SVG file is XML text: after a byte-order mark, white space, an XML declaration,
// comments and a document type, the first element must be <svg.
bool looksLikeSvg(std::span<const unsigned char> head) {
    std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    for (;;) {
        const auto start = text.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos) return false;
        text.remove_prefix(start);
        std::string_view end;
        if (text.starts_with("<?xml")) end = "?>";
        else if (text.starts_with("<!--")) end = "-->";
        else if (text.starts_with("<!DOCTYPE") || text.starts_with("<!doctype")) end = ">";
        else break;
        const auto at = text.find(end);
        if (at == std::string_view::npos) return false;
        text.remove_prefix(at + end.size());
    }
    if (!text.starts_with("<svg") || text.size() < 5) return false;
    const char after = text[4];
    return after == ' ' || after == '\t' || after == '\r' || after == '\n' || after == '>' || after == '/';
}

std::uint32_t bigEndian32(std::span<const unsigned char> head, std::size_t at) {
    return static_cast<std::uint32_t>(head[at]) << 24 | static_cast<std::uint32_t>(head[at + 1]) << 16 |
           static_cast<std::uint32_t>(head[at + 2]) << 8 | head[at + 3];
}

std::uint32_t littleEndian32(std::span<const unsigned char> head, std::size_t at) {
    return static_cast<std::uint32_t>(head[at + 3]) << 24 | static_cast<std::uint32_t>(head[at + 2]) << 16 |
           static_cast<std::uint32_t>(head[at + 1]) << 8 | head[at];
}

// A box or chunk type: four letters, digits or spaces ("ftyp", "M4A ", "VP8X").
bool isFourCharacterCode(std::span<const unsigned char> head, std::size_t at) {
    if (head.size() < at + 4) return false;
    return std::all_of(head.begin() + static_cast<std::ptrdiff_t>(at), head.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       [](unsigned char c) { return std::isalnum(c) || c == ' '; });
}

// JPEG: the start-of-image marker, then the first segment's marker.
bool isJpeg(std::span<const unsigned char> head) {
    return head.size() >= 4 && startsWith(head, "\xFF\xD8\xFF") && head[3] >= 0xC0 && head[3] != 0xFF;
}

// A BMP file header says how long the file is and where its pixels start, after an info
// header of one of the known sizes; text that happens to start with "BM" says none of it.
bool isBmp(std::span<const unsigned char> head, std::uint64_t fileSize) {
    if (head.size() < 18 || !startsWith(head, "BM")) return false;
    const std::uint32_t declaredSize = littleEndian32(head, 2);
    const std::uint32_t pixelsAt = littleEndian32(head, 10);
    const std::uint32_t infoSize = littleEndian32(head, 14);
    constexpr std::array<std::uint32_t, 7> infoSizes = {12, 40, 52, 56, 64, 108, 124};
    return declaredSize == fileSize && std::find(infoSizes.begin(), infoSizes.end(), infoSize) != infoSizes.end() &&
           pixelsAt >= 14 + infoSize && pixelsAt <= fileSize;
}

// RIFF: a chunk that fits the file, of the given form, whose first chunk is of a known kind.
bool isRiff(std::span<const unsigned char> head, std::uint64_t fileSize, std::string_view form) {
    return head.size() >= 16 && startsWith(head, "RIFF") && startsWith(head, form, 8) &&
           littleEndian32(head, 4) >= 8 && littleEndian32(head, 4) <= fileSize && isFourCharacterCode(head, 12);
}

// ISO base media (MP4, MOV, AVIF): a file-type box of a plausible size whose brands are
// four-character codes, then the header of a further box.
bool isIsoMedia(std::span<const unsigned char> head, std::uint64_t fileSize) {
    if (head.size() < 16 || !startsWith(head, "ftyp", 4)) return false;
    const std::uint32_t size = bigEndian32(head, 0);
    if (size < 16 || size % 4 != 0 || size + 8 > head.size() || size + 8 > fileSize) return false;
    for (std::size_t brand = 8; brand < size; brand += 4) {
        if (brand != 12 && !isFourCharacterCode(head, brand)) return false;  // 12: the minor version
    }
    const std::uint32_t next = bigEndian32(head, size);
    return (next == 0 || next == 1 || next >= 8) && isFourCharacterCode(head, size + 4);
}

// Matroska and WebM: the EBML header's ID, then within it a document type of either kind,
// whose size is written in one to eight bytes.
bool isMatroska(std::span<const unsigned char> head) {
    if (!startsWith(head, "\x1A\x45\xDF\xA3")) return false;
    const std::string_view text(reinterpret_cast<const char*>(head.data()), std::min<std::size_t>(head.size(), 64));
    for (auto at = text.find("\x42\x82"); at != std::string_view::npos; at = text.find("\x42\x82", at + 1)) {
        if (at + 2 >= text.size()) return false;
        const auto first = static_cast<unsigned char>(text[at + 2]);
        if (first == 0) continue;
        const auto sizeLength = static_cast<std::size_t>(std::countl_zero(first)) + 1;
        const std::string_view type = text.substr(std::min(text.size(), at + 2 + sizeLength));
        if (type.starts_with("webm") || type.starts_with("matroska")) return true;
    }
    return false;
}

// An Ogg page: its capture pattern, stream structure version 0, and only known header flags.
bool isOgg(std::span<const unsigned char> head) {
    return head.size() >= 27 && startsWith(head, "OggS") && head[4] == 0 && (head[5] & 0xF8) == 0;
}

// ID3v2: a major version of 2 to 4 and a size written in seven bits a byte.
bool isId3(std::span<const unsigned char> head) {
    return head.size() >= 10 && startsWith(head, "ID3") && head[3] >= 2 && head[3] <= 4 && head[4] != 0xFF &&
           (head[6] | head[7] | head[8] | head[9]) < 0x80;
}

// An MPEG audio frame header: eleven set sync bits, a version other than "reserved", a layer
// other than "reserved", a bit rate other than "bad" and a sampling rate other than "reserved".
bool isMpegAudioFrame(std::span<const unsigned char> head) {
    return head.size() >= 4 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0 && (head[1] & 0x18) != 0x08 &&
           (head[1] & 0x06) != 0x00 && (head[2] & 0xF0) != 0xF0 && (head[2] & 0x0C) != 0x0C;
}

// FLAC: its marker, then the stream-information block, which is always first and 34 bytes.
bool isFlac(std::span<const unsigned char> head) {
    return head.size() >= 8 && startsWith(head, "fLaC") && (head[4] & 0x7F) == 0 &&
           startsWith(head, std::string_view("\0\0\x22", 3), 5);
}

// ICO: its reserved word and type, at least one picture, and the first entry's reserved byte.
bool isIcon(std::span<const unsigned char> head) {
    return head.size() >= 22 && startsWith(head, std::string_view("\0\0\1\0", 4)) && (head[4] | head[5]) != 0 &&
           head[9] == 0;
}

}  // namespace

bool hasMediaExtension(std::string_view fileName) {
    const std::string extension = extensionOf(fileName);
    return std::find(mediaExtensions.begin(), mediaExtensions.end(), extension) != mediaExtensions.end();
}

std::optional<std::string> mediaTypeOf(std::string_view fileName, std::span<const unsigned char> head,
                                       std::uint64_t fileSize) {
    if (!hasMediaExtension(fileName)) return std::nullopt;
    const std::string extension = extensionOf(fileName);
    if (head.size() > mediaSniffLength) head = head.first(mediaSniffLength);

    if (startsWith(head, "\x89PNG\r\n\x1A\n")) return "image/png";
    if (isJpeg(head)) return "image/jpeg";
    if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a")) return "image/gif";
    if (isRiff(head, fileSize, "WEBP") && startsWith(head, "VP8", 12)) return "image/webp";
    if (isRiff(head, fileSize, "WAVE")) return "audio/wav";
    if (isBmp(head, fileSize)) return "image/bmp";
    if (isIcon(head)) return "image/x-icon";
    if (isFlac(head)) return "audio/flac";
    if (isId3(head) || isMpegAudioFrame(head)) return "audio/mpeg";
    if (isIsoMedia(head, fileSize)) {
        if (startsWith(head, "avif", 8) || startsWith(head, "avis", 8)) return "image/avif";
        if (startsWith(head, "qt  ", 8)) return "video/quicktime";
        if (startsWith(head, "M4A ", 8) || isOneOf(extension, {"m4a"})) return "audio/mp4";
        return "video/mp4";
    }
    if (isMatroska(head)) {
        if (isOneOf(extension, {"mkv"})) return "video/x-matroska";
        if (isOneOf(extension, {"mka"})) return "audio/x-matroska";
        if (isOneOf(extension, {"weba"})) return "audio/webm";
        return "video/webm";
    }
    if (isOgg(head)) return isOneOf(extension, {"ogv"}) ? "video/ogg" : "audio/ogg";
    if (extension == "svg" && looksLikeSvg(head)) return "image/svg+xml";
    return std::nullopt;
}

}  // namespace quillion::bridge

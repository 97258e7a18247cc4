#include "bridge/media_type.hpp"

#include <algorithm>
#include <array>
#include <cctype>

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

// An MPEG audio frame header: eleven set sync bits, a version other than "reserved" and a
// layer other than "reserved".
bool isMpegAudioFrame(std::span<const unsigned char> head) {
    return head.size() >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0 && (head[1] & 0x18) != 0x08 &&
           (head[1] & 0x06) != 0x00;
}

}  // namespace

bool hasMediaExtension(std::string_view fileName) {
    const std::string extension = extensionOf(fileName);
    return std::find(mediaExtensions.begin(), mediaExtensions.end(), extension) != mediaExtensions.end();
}

std::optional<std::string> mediaTypeOf(std::string_view fileName, std::span<const unsigned char> head) {
    if (!hasMediaExtension(fileName)) return std::nullopt;
    const std::string extension = extensionOf(fileName);
    if (head.size() > mediaSniffLength) head = head.first(mediaSniffLength);

    if (startsWith(head, "\x89PNG\r\n\x1A\n")) return "image/png";
    if (startsWith(head, "\xFF\xD8\xFF")) return "image/jpeg";
    if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a")) return "image/gif";
    if (startsWith(head, "RIFF") && startsWith(head, "WEBP", 8)) return "image/webp";
    if (startsWith(head, "RIFF") && startsWith(head, "WAVE", 8)) return "audio/wav";
    if (startsWith(head, "BM") && head.size() >= 14) return "image/bmp";
    if (startsWith(head, std::string_view("\0\0\1\0", 4))) return "image/x-icon";
    if (startsWith(head, "fLaC")) return "audio/flac";
    if (startsWith(head, "ID3") || isMpegAudioFrame(head)) return "audio/mpeg";
    if (startsWith(head, "ftyp", 4)) {
        if (startsWith(head, "avif", 8) || startsWith(head, "avis", 8)) return "image/avif";
        if (startsWith(head, "qt  ", 8)) return "video/quicktime";
        if (startsWith(head, "M4A ", 8) || isOneOf(extension, {"m4a"})) return "audio/mp4";
        return "video/mp4";
    }
    if (startsWith(head, "\x1A\x45\xDF\xA3")) {
        if (isOneOf(extension, {"mkv"})) return "video/x-matroska";
        if (isOneOf(extension, {"mka"})) return "audio/x-matroska";
        if (isOneOf(extension, {"weba"})) return "audio/webm";
        return "video/webm";
    }
    if (startsWith(head, "OggS")) return isOneOf(extension, {"ogv"}) ? "video/ogg" : "audio/ogg";
    if (extension == "svg" && looksLikeSvg(head)) return "image/svg+xml";
    return std::nullopt;
}

}  // namespace quillion::bridge

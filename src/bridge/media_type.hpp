#pragma once
// Which files the preview may load as pictures, sound or video: the name must say so and
// the first bytes must agree, so that a document cannot make the page read its own text,
// a script, or any other file through an <img> or <video>.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillion::bridge {

// How many first bytes mediaTypeOf looks at (an SVG may open with a long comment).
inline constexpr std::size_t mediaSniffLength = 4096;

// Whether a file name's extension (any letter case) is one of a picture, sound or video.
bool hasMediaExtension(std::string_view fileName);

// The Content-Type of a file named fileName, fileSize bytes long, whose first bytes are head
// (up to mediaSniffLength of them), or nothing when the name or the bytes are not of a
// picture, sound or video. The bytes decide the type, by the structure each format opens
// with, not by a few letters that text can hold too; the name only tells containers apart
// that hold either sound or video (Ogg, Matroska, MP4).
std::optional<std::string> mediaTypeOf(std::string_view fileName, std::span<const unsigned char> head,
                                       std::uint64_t fileSize);

}  // namespace quillion::bridge
